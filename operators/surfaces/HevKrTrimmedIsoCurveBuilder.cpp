#include "operators/surfaces/HevKrTrimmedIsoCurveBuilder.h"

#include "kernel/blends/KrxSortPermutation.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "operators/profile/HevKrCurveOnBodyImage.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

void HevKrSurfacePointLocator::SetSurface(KrxNurbsDiPar* surface) {
    // The projector points at the surface it was made for: it goes first.
    m_projector.Reset();
    m_surface = surface;
    if (m_surface) m_projector = HevKrMakeRef<KrxNormalProjOnSurf>(m_surface.Get());
}

void HevKrSurfacePointLocator::Release() {
    m_projector.Reset();
    m_surface.Reset();
}

HevKrTrimmedIsoCurveBuilder::HevKrTrimmedIsoCurveBuilder(KrxNurbsDiPar* surface,
                                                         const std::vector<double>* parametersA,
                                                         const std::vector<double>* parametersB,
                                                         const KrxKnotVector* knotsA, const KrxKnotVector* knotsB,
                                                         const ObjectList* referenceList)
    : m_parametersA(parametersA),
      m_parametersB(parametersB),
      m_knotsA(knotsA),
      m_knotsB(knotsB),
      m_surface(surface),
      m_referenceList(referenceList) {
    m_locator.SetSurface(surface);
}

bool HevKrTrimmedIsoCurveBuilder::Build(CurveList& curves, bool& direction, HevKrTopFace* face) {
    (void)curves;
    (void)direction;
    if (face == nullptr) return false;

    // The boundary curves of the outer loop, in loop order.
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    std::vector<int> senses;
    face->GetOuterLoopEdgesAndSenses(edges, senses);
    CurveList boundary;
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        if (!edge) continue;
        HevKrRefPtr<KrxCurve> curve;
        edge->GetKernelCurve(curve, true, false, 0, 0.001);
        if (curve) boundary.push_back(curve);
    }
    if (boundary.empty()) return false;

    // A body of its own holding a copy of the face, for the images.
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(face);
    if (!factory) return false;
    HevKrRefPtr<HevKrTopBody> faceBody = factory->CreateBodyFromFace(HevKrRefPtr<HevKrTopCell>(face), 1);
    if (!faceBody) return false;

    // Every boundary curve must have its image on the face.
    for (const HevKrRefPtr<KrxCurve>& curve : boundary) {
        HevKrRefPtr<HevKrTopBody> image;
        CurveOnBodyImage(image, curve.Get(), faceBody.Get(), m_imageTolerance);
        if (!image) return false;
    }
    // The images are all there; the curves across the face are built from
    // them by no operation of this system, so nothing is delivered.
    return false;
}

void HevKrTrimmedIsoCurveBuilder::Release() { m_locator.Release(); }

int GetControlPointCount(const KrxKnotVector* knotsA, const KrxKnotVector* knotsB, bool second) {
    const KrxKnotVector* knots = second ? knotsB : knotsA;
    return knots != nullptr ? knots->GetNumberOfControlPoints() : 0;
}

int GetOtherControlPointCount(const KrxKnotVector* knotsA, const KrxKnotVector* knotsB, bool second) {
    return GetControlPointCount(knotsA, knotsB, !second);
}

bool SortedOrder(const std::vector<double>& values, std::vector<int>& order, std::vector<double>& sorted) {
    // The stable ascending order as a permutation, applied to a copy.
    std::vector<double> ascending(values);
    const KrxSortPermutation permutation(values, true);
    permutation.Apply(ascending);
    std::vector<int> indices(ascending.size(), -1);
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        for (std::size_t k = 0; k < values.size(); ++k) {
            if (values[k] == ascending[i]) {
                indices[i] = static_cast<int>(k);
                break;
            }
        }
        if (indices[i] < 0) return false;
    }
    order.swap(indices);
    sorted.swap(ascending);
    return true;
}
