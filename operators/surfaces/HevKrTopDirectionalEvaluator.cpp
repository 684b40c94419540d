/*
 * Projects one stored point onto the surface of each face of a body and keeps the nearest foot,
 * with the normal and two directional derivatives there. SetInput supplies the point and
 * direction, SetPreferredFace may name a face to try first, Evaluate searches, and the getters
 * copy what the last successful search stored. The stored face is both input and output: the face
 * found by one run is the preference of the next.
 */
#include "operators/surfaces/HevKrTopDirectionalEvaluator.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "framework/HevKrConfig.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/KrxSurfaceDifferentials.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

// The same handle, or both handles on one implementation.
bool DirectionalEvaluatorSameFace(const HevKrTopFace* a, const HevKrTopFace* b) {
    // Two null handles do not count as the same face, so an empty slot in the list cannot match.
    if (a == nullptr || b == nullptr) return false;
    return a == b || a->HasSameImpl(b);
}

}  // namespace

HevKrTopDirectionalEvaluator::HevKrTopDirectionalEvaluator(const HevKrRefPtr<HevKrConfig>& configIn,
                                                           const HevKrRefPtr<HevKrTopBody>& bodyIn)
    : config(configIn), body(bodyIn) {
    if (body) body->GetFaces(faces);
}

HevKrTopDirectionalEvaluator::~HevKrTopDirectionalEvaluator() = default;

void HevKrTopDirectionalEvaluator::SetInput(const Krx3DPoint& inputPoint, const Krx3DVector& inputDirection) {
    // Results of an earlier run stay in place, so the getters describe this input only after
    // Evaluate has returned true.
    point = inputPoint;
    direction = Krx3DDirection(inputDirection);
}

void HevKrTopDirectionalEvaluator::SetPreferredFace(const HevKrRefPtr<HevKrTopFace>& preferred) {
    // The first face is taken without a check against the body. If it is foreign, Evaluate prints
    // a message and searches the list in its present order.
    if (!face) {
        face = preferred;
        return;
    }
    if (!preferred || !body) return;
    // The body's faces listed afresh: the stored list may have been reordered.
    std::vector<HevKrRefPtr<HevKrTopFace>> current;
    body->GetFaces(current);
    for (const HevKrRefPtr<HevKrTopFace>& candidate : current) {
        if (DirectionalEvaluatorSameFace(candidate.Get(), preferred.Get())) {
            face = preferred;
            return;
        }
    }
}

bool HevKrTopDirectionalEvaluator::Evaluate() {
    // The preferred (or last found) face is tried first, so that it wins ties.
    if (face) {
        std::size_t found = faces.size();
        for (std::size_t i = 0; i < faces.size(); ++i) {
            if (DirectionalEvaluatorSameFace(faces[i].Get(), face.Get())) {
                found = i;
                break;
            }
        }
        if (found == faces.size()) {
            std::fputs("result face not found\n", stdout);
        } else if (found > 0) {
            // This is a swap, not a rotation: with A, B, C and C preferred the order becomes C, B,
            // A.
            std::swap(faces[0], faces[found]);
        }
    }

    double best = 1e60;
    bool result = false;
    for (const HevKrRefPtr<HevKrTopFace>& candidate : faces) {
        if (!candidate) continue;
        HevKrRefPtr<KrxNurbsDiPar> surface;
        if (!candidate->GetSurfaceCached(surface, true) || !surface) continue;

        double su = 0.0, eu = 0.0, sv = 0.0, ev = 0.0;
        surface->GetDomain(su, eu, sv, ev);
        KrxNormalProjOnSurf projection(surface.Get());
        // The margin is a fifth of the longer domain side: a domain of 10 by 4 gives 2.
        projection.SetSearchMargin(0.2 * std::max(eu - su, ev - sv));
        double uv[2] = {0.5 * (su + eu), 0.5 * (sv + ev)};
        if (!projection.ProjectPoint(point, uv)) continue;

        std::vector<double> P;
        surface->EvaluatePoint(uv, P);
        const double d = Krx3DPoint(P).DistanceTo(point);
        // The negated comparison rejects a NaN distance as well as an equal or larger one.
        if (!(d < best)) continue;

        result = true;
        best = d;
        face = candidate;

        Krx2DDirection parameterDirection;
        surface->ParameterDirectionOfTangent(uv, direction, parameterDirection);
        std::vector<double> S, Su, Sv, Suu, Suv, Svv;
        surface->EvaluateUpToSecond(uv, S, Su, Sv, Suu, Suv, Svv);
        std::vector<double> D1, D2;
        DirectionalDerivativesUpToSecond(parameterDirection, Su, Sv, Suu, Suv, Svv, D1, D2);
        firstDerivative = Krx3DVector(D1);
        secondDerivative = Krx3DVector(D2);
        // The order Su, then Sv fixes the sign of the normal; exchanging them would flip it.
        normal = Krx3DDirection(Krx3DDirection(Krx3DVector(Su)).Cross(Krx3DDirection(Krx3DVector(Sv))));
        resultPoint = Krx3DPoint(S);
    }
    return result;
}

void HevKrTopDirectionalEvaluator::GetPoint(Krx3DPoint& out) const { out = resultPoint; }

void HevKrTopDirectionalEvaluator::GetNormal(Krx3DDirection& out) const { out = normal; }

void HevKrTopDirectionalEvaluator::GetDerivatives(Krx3DVector& first, Krx3DVector& second) const {
    first = firstDerivative;
    second = secondDerivative;
}

void HevKrTopDirectionalEvaluator::GetFace(HevKrRefPtr<HevKrTopFace>& out) const { out = face; }
