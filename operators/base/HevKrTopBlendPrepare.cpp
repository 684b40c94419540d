// The analysis of the blend's inputs for the blend dialog: closed rails,
// support surfaces per rail, suggested blend modes, orientations and
// approximation order, coupling records for manual coupling and the tool
// data of the tension handles. Nothing is produced.
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrException.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/KrxToolData.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBlendApprox.h"
#include "operators/base/HevKrTopBlendOperator.h"

#include <algorithm>
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

int Normalised(int inversion) { return inversion == -1 ? -1 : 1; }

// Orientations the approximation is asked about, and what it answered.
struct OrientationSearch {
    HevKrBlendApprox* approximation = nullptr;
    int bestCode = 0;
    double bestMeasure = 0.0;

    // The code for the senses; accepted (and the new best) when smaller
    // than the best so far, or when the best so far is 0.
    bool Try(int sense1, int sense2) {
        approximation->SetSenses(sense1, sense2);
        double measure = 0.0;
        double unused1 = 0.0;
        double unused2 = 0.0;
        const int code = approximation->GetContactAngles(measure, unused1, unused2);
        if (code < bestCode || bestCode == 0) {
            bestCode = code;
            bestMeasure = measure;
            return true;
        }
        return false;
    }
};

}  // namespace

void HevKrTopBlendOperator::Prepare(int continuity1, int continuity2, int& tension, int& qualityCode,
                                    int& suggestedOrder, int& mode1, int& mode2, int& sideInversion1,
                                    int& sideInversion2, bool& rail1Closed, bool& rail2Closed, bool& spareFlag,
                                    int& supportCount1, int& supportCount2, std::vector<KrxToolData>& toolData,
                                    double tensionValues[4], KrxCouplingData& couplingData,
                                    std::vector<KrxCouplingData>& couplingDataList, int& orientationEdge1,
                                    int& orientationEdge2, bool& allSegments, ObjectHolder& usedEdgeChain1,
                                    ObjectHolder& usedEdgeChain2) {
    // 1. Start values.
    orientationEdge1 = 1;
    orientationEdge2 = 1;
    couplingDataList.clear();
    HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance();
    if (display != nullptr) {
        display->Clear(true, true);
        display->NotifyModified();
    }
    qualityCode = 0;
    suggestedOrder = 4;
    rail1Closed = false;
    rail2Closed = false;
    spareFlag = false;
    allSegments = false;
    supportCount1 = 0;
    supportCount2 = 0;
    if (tension < 0) {
        tension = 0;
    }
    try {
        // 2. Both sides (a side that cannot be prepared stays without wire).
        HevKrBlendSideData side1;
        HevKrBlendSideData side2;
        PrepareSide(edgeChain1, support1, approximationTolerance, side1);
        PrepareSide(edgeChain2, support2, approximationTolerance, side2);
        HevKrRefPtr<KrxCurve> startCurve1;
        HevKrRefPtr<KrxCurve> startCurve2;
        HevKrRefPtr<KrxNurbsDiPar> startSurface1;
        HevKrRefPtr<KrxNurbsDiPar> startSurface2;
        GetSideStartGeometry(edgeChain1, support1, startCurve1, startSurface1);
        GetSideStartGeometry(edgeChain2, support2, startCurve2, startSurface2);
        // 3.-4. Closed rails and the closing information.
        rail1Closed = side1.closed != 0;
        rail2Closed = side2.closed != 0;
        couplingData.SetMarkers(-1, -1);
        if (rail1Closed || rail2Closed) {
            ResolveBlendClosedSides(*this, side1, side2);
            if (closingMode == 0) {
                couplingData.SetMarkers(1, 1);
            } else if (closingMode == 1) {
                couplingData.SetMarkers(0, 1);
            } else if (closingMode == 2) {
                couplingData.SetMarkers(1, 0);
            }
            if (closingMode >= 0) {
                couplingData.SetPoints(Krx3DPoint(), Krx3DPoint());
                couplingData.SetParameters(closingParameter1, closingParameter2);
            }
        }
        // 5.
        supportCount1 = static_cast<int>(side1.supportSurfaces.size());
        supportCount2 = static_cast<int>(side2.supportSurfaces.size());
        // 6. The base blend, with the relative orientation of the rails.
        ObjectHolder base;
        CouplingList coupling;
        const CouplingList spare;
        BuildBaseBlend(base, edgeChain1, side1.wire, side1.vertexCount, side1.closed, supportCount1, edgeChain2,
                       side2.wire, side2.vertexCount, side2.closed, supportCount2, coupling, orientationEdge1,
                       orientationEdge2, spare);
        // 7. Manual coupling: one record per coupling line, its points on the
        // two chains at its chordal parameters (the base blend cut the rails
        // there).
        if (automaticCoupling == 0) {
            const std::size_t lines = std::min(manualCouplingParameters1.size(), manualCouplingParameters2.size());
            for (std::size_t i = 0; i < lines; ++i) {
                Krx3DPoint p1;
                Krx3DPoint p2;
                PointAtRelativeChainParameter(edgeChain1, manualCouplingParameters1[i], p1);
                PointAtRelativeChainParameter(edgeChain2, manualCouplingParameters2[i], p2);
                KrxCouplingData record(p1, p2);
                record.SetParameters(manualCouplingParameters1[i], manualCouplingParameters2[i]);
                couplingDataList.push_back(record);
            }
            usedEdgeChain1 = edgeChain1;
            usedEdgeChain2 = edgeChain2;
        }
        // 8.-11. The approximation of the strip, following rail 1.
        HevKrRefPtr<HevKrBlendApprox> approximation =
            ApproximateBaseStrip(*this, base, startCurve1, side1, Normalised(sideInversion1), side2,
                                 Normalised(sideInversion2), rail1Closed && rail2Closed);
        if (!approximation) {
            return;
        }
        approximation->SetReferenceSurfaces(startSurface1, 1, startSurface2, 1);
        approximation->SetContinuities(continuity1, continuity2);
        approximation->optimizeBoundaryParameters = optimiseParametersForBoundaries;
        // 12. The user-given boundaries; one warning when not all are taken.
        CurveList boundaryCurves;
        SurfaceList boundarySurfaces;
        CollectBlendBoundaries(*this, boundaryCurves, boundarySurfaces);
        if (!boundaryCurves.empty()) {
            const int taken = approximation->AssignBoundaryCurves(boundaryCurves, boundarySurfaces, 0.1);
            if (taken < static_cast<int>(boundaryCurves.size())) {
                PostErrorMessage("NotAllBoundariesSet", "ZorBlendDlgWnd", HevKrMessageWarning);
            }
        }
        // 13. Segments and their normal deviations.
        if (mode1 >= 0 && mode2 >= 0) {
            approximation->SetBlendModes(mode1, mode2);
        }
        approximation->BuildSegments(0);
        approximation->GetNormalDeviations(internalNormalDeviation, baseNormalDeviation1, baseNormalDeviation2);
        // 14. What the segments agree on, for the sides the caller left open.
        // A side with a support whose segments all agree takes that sense as
        // if the caller had given it: the trials below are only for the sides
        // still open, so an agreed sense is never traded for the +1 the
        // suggestions start from.
        int a1 = sideInversion1 != 0 ? Normalised(sideInversion1) : 0;
        int a2 = sideInversion2 != 0 ? Normalised(sideInversion2) : 0;
        approximation->GetOrientationAgreement(a1, a2);
        if (a1 == 0) {
            a1 = 1;
        } else if (support1 && sideInversion1 == 0) {
            sideInversion1 = a1;
        }
        if (a2 == 0) {
            a2 = 1;
        } else if (support2 && sideInversion2 == 0) {
            sideInversion2 = a2;
        }
        const bool given1 = sideInversion1 != 0;
        const bool given2 = sideInversion2 != 0;
        approximation->SetSenses(a1, a2);
        // 15. Orientation trials.
        OrientationSearch search;
        search.approximation = approximation.Get();
        double measure = 0.0;
        double unused1 = 0.0;
        double unused2 = 0.0;
        search.bestCode = approximation->GetContactAngles(measure, unused1, unused2);
        search.bestMeasure = measure;
        int suggestion1 = 1;
        int suggestion2 = 1;
        if (search.bestCode >= 0 && search.bestCode != 1) {
            int last1 = a1;
            int last2 = a2;
            if (!given1) {
                last1 = -1;
                last2 = a2;
                if (search.Try(last1, last2)) {
                    suggestion1 = -1;
                }
            }
            if (!given2) {
                last2 = -1;
                if (search.Try(last1, last2)) {
                    suggestion1 = last1;
                    suggestion2 = -1;
                }
            }
            if (!given1 && !given2) {
                last1 = 1;
                if (search.Try(last1, last2)) {
                    suggestion1 = 1;
                    suggestion2 = -1;
                }
            }
        }
        qualityCode = search.bestCode;
        inversion1 = given1 ? Normalised(sideInversion1) : suggestion1;
        inversion2 = given2 ? Normalised(sideInversion2) : suggestion2;
        sideInversion1 = inversion1;
        sideInversion2 = inversion2;
        approximation->SetSenses(inversion1, inversion2);
        // 16. Blend modes left open follow the junctions of their rail.
        double rail1Deviation1 = -1.0;
        double rail1Deviation2 = -1.0;
        double rail2Deviation1 = -1.0;
        double rail2Deviation2 = -1.0;
        double between1 = -1.0;
        double between2 = -1.0;
        int rail1Code = 0;
        int rail2Code = 0;
        approximation->GetJunctionDeviations(rail1Deviation1, rail1Deviation2, rail2Deviation1, rail2Deviation2,
                                             between1, between2, rail1Code, rail2Code);
        if (mode1 == -1) {
            mode1 = rail1Deviation1 <= 0.01 && rail1Code == 2 ? 2 : 0;
        }
        if (mode2 == -1) {
            mode2 = rail2Deviation1 <= 0.01 && rail2Code == 2 ? 2 : 0;
        }
        // 17.-18. Order, modes, tension and the tension handles.
        suggestedOrder = approximation->GetBoundaryOrder(allSegments);
        approximation->SetBlendModes(mode1, mode2);
        approximation->SetTensionMode(tension);
        approximation->GetEndSections(toolData, tensionValues[0], tensionValues[1], tensionValues[2],
                                      tensionValues[3]);
    } catch (const HevKrException&) {
        // A degenerate input below: the outputs keep what they hold.
    }
}
