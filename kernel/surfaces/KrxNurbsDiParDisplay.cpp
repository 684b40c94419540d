// Kernel surface in the temporary display, for developers looking at
// surfaces while debugging: control polygons, boundary and knot iso-curves,
// and the cells of the span-box grid. Nothing in the surface's geometry
// changes.
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/surfaces/KrxSurfacePatchBoxes.h"

namespace {

// Shows a new iso-curve as a sampled curve and releases it.
void ShowIsoCurve(KrxNurbsMonoForm* curve, int colour, int density) {
    if (curve == nullptr) {
        return;
    }
    curve->DisplayTmp(colour, -1, -1, density, false, false, -1, false);
    curve->Release();
}

}  // namespace

void KrxNurbsDiPar::DisplayTmp(int boundaryColour, int knotColour, int netColour, int density, bool markStyle,
                               int controlPointColour) {
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();

    if (netColour >= 0) {
        for (int direction = 0; direction < 2; ++direction) {
            auto family = HevKrMakeRef<KrxNurbsMonoForm>(*this, direction, false, false);
            family->DisplayTmp(-1, -1, netColour, density, false, markStyle, controlPointColour, false);
        }
    }

    if (boundaryColour >= 0) {
        double sU = 0.0;
        double eU = 0.0;
        double sV = 0.0;
        double eV = 0.0;
        GetDomain(sU, eU, sV, eV);
        ShowIsoCurve(GetIsoCurve(sU, true), boundaryColour + 1, density);
        ShowIsoCurve(GetIsoCurve(eU, true), boundaryColour + 1, density);
        ShowIsoCurve(GetIsoCurve(sV, false), boundaryColour, density);
        ShowIsoCurve(GetIsoCurve(eV, false), boundaryColour, density);

        // Short lines from inside the surface to the middle of the U start
        // and the V start side show where each side begins.
        const double uMarkFrom[2] = {0.9 * sU + 0.1 * eU, 0.75 * sV + 0.25 * eV};
        const double uMarkTo[2] = {sU, 0.5 * (sV + eV)};
        const double vMarkFrom[2] = {0.75 * sU + 0.25 * eU, 0.9 * sV + 0.1 * eV};
        const double vMarkTo[2] = {0.5 * (sU + eU), sV};
        Krx3DPoint a;
        Krx3DPoint b;
        EvaluatePointTo(uMarkFrom, a);
        EvaluatePointTo(uMarkTo, b);
        auto uMark = HevKrMakeRef<HevKrTmpDataLine>(a, b);
        uMark->color = boundaryColour + 1;
        container->AddElement(uMark);
        EvaluatePointTo(vMarkFrom, a);
        EvaluatePointTo(vMarkTo, b);
        auto vMark = HevKrMakeRef<HevKrTmpDataLine>(a, b);
        vMark->color = boundaryColour;
        container->AddElement(vMark);
    }

    if (knotColour >= 0) {
        for (int k = 1; k + 1 < m_knotsU.GetNumberOfKnots(); ++k) {
            ShowIsoCurve(GetIsoCurve(m_knotsU.GetKnot(k), true), knotColour, density);
        }
        for (int k = 1; k + 1 < m_knotsV.GetNumberOfKnots(); ++k) {
            ShowIsoCurve(GetIsoCurve(m_knotsV.GetKnot(k), false), knotColour, density);
        }
    }

    container->NotifyModified();
}

void KrxNurbsDiPar::DisplaySpanBoxesTmp(int colour) const {
    if (m_spanBoxGrid != nullptr) {
        m_spanBoxGrid->ShowTmp(colour);
    }
}

void KrxNurbsDiPar::DisplaySpanBoxTmp(int cell, int colour) const {
    if (m_spanBoxGrid != nullptr && cell >= 0 && cell < m_spanBoxGrid->GetPatchCount()) {
        m_spanBoxGrid->ShowPatchTmp(cell, colour);
    }
}
