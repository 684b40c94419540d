// The run of the blend operator: the two prepared rails become a base blend,
// the blend approximation improves it, the supports are trimmed back to the
// blend and the pieces are assembled.
#include <cstdio>
#include <memory>

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrException.h"
#include "framework/HevKrTimer.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBlendApprox.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrTopBlendOperator.h"
#include "operators/profile/HevKrTopTrimBodyAtWire.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

constexpr const char* kBlendMessages = "ZorBlendDlgWnd";

// A side without a wire fails before its curves are counted, so an empty handle is not
// dereferenced. Run passes this as a plain function pointer, so the signature must keep matching
// the sideUsable parameter of PrepareRunSides.
bool HasCurves(const HevKrBlendSideData& side) { return side.wire && side.wire->GetCurveCount() > 0; }

}  // namespace

// Cuts support at curve and returns the cut body. The answer is an empty handle when either
// argument does not convert to a body or the cut does not succeed, and Run then leaves that
// support out of the assembled pieces.
HevKrRefPtr<HevKrTopObject> TrimBlendSupport(const HevKrRefPtr<HevKrTopObject>& support,
                                             const HevKrRefPtr<HevKrTopObject>& curve, const Krx3DPoint& point,
                                             const Krx3DVector& direction, HevKrJournal* journal,
                                             HevKrConfig* config, bool preProject) {
    HevKrRefPtr<HevKrTopBody> body(support);
    HevKrRefPtr<HevKrTopBody> curveBody(curve);
    HevKrRefPtr<HevKrTopObject> trimmed;
    if (!body || !curveBody) {
        return trimmed;
    }
    HevKrTopTrimBodyAtWire cut(body, curveBody, journal, config, true, preProject, false);
    cut.SetSidePoint(point, direction, 0);
    if (cut.Execute()) {
        cut.GetResult(trimmed);
    }
    return trimmed;
}

// Prepares each boundary that is set like a blend side, but with an empty support, and appends its
// curves and support surfaces, boundary 1 before boundary 2. Without boundaries both lists end up
// empty, and Run then skips AssignBoundaryCurves.
void CollectBlendBoundaries(HevKrTopBlendOperator& blend, HevKrTopBlendOperator::CurveList& curves,
                            HevKrTopBlendOperator::SurfaceList& surfaces) {
    curves.clear();
    surfaces.clear();
    const HevKrTopBlendOperator::ObjectHolder none;
    for (const HevKrTopBlendOperator::ObjectHolder* boundary : {&blend.boundary1, &blend.boundary2}) {
        if (!*boundary) {
            continue;
        }
        HevKrBlendSideData side;
        blend.PrepareSide(*boundary, none, blend.approximationTolerance, side);
        curves.insert(curves.end(), side.curves.begin(), side.curves.end());
        surfaces.insert(surfaces.end(), side.supportSurfaces.begin(), side.supportSurfaces.end());
    }
}

// Turns the faces of the base blend into a strip that follows rail 1 and builds the approximation
// object from it. The object is only set up here; Run gives it its parameters and starts it. When
// MakeApproximation delivers none, the handle is empty and Run drops the base blend.
HevKrRefPtr<HevKrBlendApprox> ApproximateBaseStrip(HevKrTopBlendOperator& blend,
                                                   const HevKrTopBlendOperator::ObjectHolder& base,
                                                   const HevKrRefPtr<KrxCurve>& railCurve, HevKrBlendSideData& side1,
                                                   int sense1, HevKrBlendSideData& side2, int sense2,
                                                   bool railsClosed) {
    HevKrTopBlendOperator::FaceList faces;
    HevKrTopBlendOperator::SurfaceList surfaces;
    std::vector<int> senses;
    std::vector<int> directionFlags;
    std::vector<int> junctionCodes;
    bool ringFlag = false;
    HevKrRefPtr<HevKrTopBody> baseBody(base);
    if (baseBody) {
        baseBody->GetFaceStrip(faces, surfaces, senses, directionFlags, junctionCodes, ringFlag);
    }
    // The answer -1 reverses the curve signs of both sides together, for example 1, 1, -1 becomes
    // -1, -1, 1. This writes into the caller's side data and has to happen before
    // MakeApproximation reads it.
    if (blend.OrientFacesAlongRail(railCurve, 1, faces, surfaces, senses, junctionCodes, directionFlags) == -1) {
        for (int& sign : side1.curveSigns) {
            sign = -sign;
        }
        for (int& sign : side2.curveSigns) {
            sign = -sign;
        }
    }
    const std::vector<int> ones(surfaces.size(), 1);
    HevKrRefPtr<HevKrBlendApprox> approximation;
    blend.MakeApproximation(approximation, surfaces, senses, junctionCodes, directionFlags, ones, side1, sense1, side2,
                            sense2);
    // A strip of n faces has n - 1 inner junctions, and one more where the last face meets the
    // first. Four faces with four junction codes therefore count as closed, four faces with three
    // codes as open. The test for surfaces keeps an empty strip, where zero equals zero, from
    // passing.
    const bool stripClosed = !surfaces.empty() && junctionCodes.size() == surfaces.size();
    if (approximation && railsClosed && stripClosed) {
        approximation->SetClosed(true);
    }
    return approximation;
}

// Asks the operator whether one of the two sides has to be prepared anew because of a closed rail,
// and takes over the new wire if so. Nothing happens when both rails are open or when closingMode
// is zero or positive.
void ResolveBlendClosedSides(HevKrTopBlendOperator& blend, HevKrBlendSideData& side1, HevKrBlendSideData& side2) {
    if (!(side1.closed || side2.closed) || blend.closingMode >= 0) {
        return;
    }
    // Side 2 goes first when it is closed and side 1 is open, or when side
    // 1 touches one support surface and side 2 at least two.
    const bool secondFirst =
        side2.closed && (!side1.closed || (side1.supportSurfaces.size() == 1 && side2.supportSurfaces.size() >= 2));
    // From here on the work is done in terms of first and second, so sides and chains must be
    // swapped together. With side 1 open and side 2 closed, first is side 2 and chainFirst is
    // edgeChain2.
    HevKrBlendSideData* first = secondFirst ? &side2 : &side1;
    HevKrBlendSideData* second = secondFirst ? &side1 : &side2;
    const HevKrTopBlendOperator::ObjectHolder& chainFirst = secondFirst ? blend.edgeChain2 : blend.edgeChain1;
    const HevKrTopBlendOperator::ObjectHolder& chainSecond = secondFirst ? blend.edgeChain1 : blend.edgeChain2;
    HevKrTopBlendOperator::CouplingList list;
    const int answer =
        blend.ResolveClosedSides(first->wire, second->wire, chainFirst, chainSecond, blend.couplingToleranceFactor, list);
    // The answer counts in the swapped order: 1 means first, 2 means second, and anything else
    // leaves both sides as they are. With side 2 as first, the answer 1 redoes side 2.
    if (answer != 1 && answer != 2) {
        return;
    }
    HevKrBlendSideData* redo = answer == 1 ? first : second;
    const bool redoSide1 = redo == &side1;
    HevKrBlendSideData again;
    blend.PrepareSide(redoSide1 ? blend.edgeChain1 : blend.edgeChain2, redoSide1 ? blend.support1 : blend.support2,
                      blend.approximationTolerance, again);
    // Only the wire is taken from the second preparation. Curve signs, support surfaces, the
    // vertex count and the closed flag stay those of the first one.
    redo->wire = again.wire;
}

// Clears what the last run left in the members and starts the clock if timing is wanted. Without
// timeMeasurement the pointer is empty, and the timing steps test for that. The caller must keep
// the returned timer alive, since the helpers get only its raw pointer.
std::unique_ptr<HevKrTimer> HevKrTopBlendOperator::StartRun() {
    trimmedSupportFlags = 0;
    result.Reset();
    trimmedSupport1.Reset();
    trimmedSupport2.Reset();
    HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance();
    if (display != nullptr) {
        display->Clear(true, false);
    }
    std::unique_ptr<HevKrTimer> timer;
    if (timeMeasurement) {
        timer = std::make_unique<HevKrTimer>();
    }
    return timer;
}

// Fills both sides and the data read from the rails, and answers false when either side fails the
// sideUsable test. Side 2 is prepared only after side 1 has passed, so after a false answer the
// start geometry and the boundary lists have not been filled.
bool HevKrTopBlendOperator::PrepareRunSides(const ObjectHolder& chain1, const ObjectHolder& base1,
                                            const ObjectHolder& chain2, const ObjectHolder& base2,
                                            bool (*sideUsable)(const HevKrBlendSideData&), RunSides& sides,
                                            HevKrTimer* timer) {
    PrepareSide(chain1, base1, approximationTolerance, sides.side1);
    if (sideUsable(sides.side1)) {
        PrepareSide(chain2, base2, approximationTolerance, sides.side2);
    }
    if (!sideUsable(sides.side1) || !sideUsable(sides.side2)) {
        return false;
    }
    GetSideStartGeometry(chain1, base1, sides.startCurve1, sides.startSurface1);
    GetSideStartGeometry(chain2, base2, sides.startCurve2, sides.startSurface2);
    CollectBlendBoundaries(*this, sides.boundaryCurves, sides.boundarySurfaces);
    // This comes last because it needs the wires of both prepared sides and may replace one of
    // them. BuildRunBaseBlend then works with the replaced wire.
    ResolveBlendClosedSides(*this, sides.side1, sides.side2);
    if (timer) {
        std::printf(" Blend Impl  1 : %10.5f \n", timer->GetElapsedSeconds());
    }
    return true;
}

// Builds the first blend from the prepared wires and leaves it in the member result, which Run
// tests to see whether it worked. The coupling list and the two orientations are needed for the
// call but dropped when this method ends.
void HevKrTopBlendOperator::BuildRunBaseBlend(const ObjectHolder& chain1, const ObjectHolder& chain2,
                                              const RunSides& sides, HevKrTimer* timer) {
    const HevKrBlendSideData& side1 = sides.side1;
    const HevKrBlendSideData& side2 = sides.side2;
    CouplingList coupling;
    const CouplingList spare;
    int orientation1 = 1;
    int orientation2 = 1;
    BuildBaseBlend(result, chain1, side1.wire, side1.vertexCount, side1.closed,
                   static_cast<int>(side1.supportSurfaces.size()), chain2, side2.wire, side2.vertexCount, side2.closed,
                   static_cast<int>(side2.supportSurfaces.size()), coupling, orientation1, orientation2, spare);
    PrintRunTiming(timer, " Base Oper  2 : %10.5f,  %10.5f\n");
}

// Prints the two times the timer gives. The format must hold exactly two conversions for double,
// because a format passed in at run time is not checked against the arguments. Without a timer
// nothing is printed, so callers need not ask whether timing is on.
void HevKrTopBlendOperator::PrintRunTiming(HevKrTimer* timer, const char* format) {
    if (timer == nullptr) {
        return;
    }
    double sinceLast = 0.0;
    const double total = timer->GetElapsedSeconds(&sinceLast);
    std::printf(format, total, sinceLast);
}

// Carries out the whole blend and hands it back through out, which is also the returned reference.
// A missing rail ends the run silently, while unusable sides and a missing base blend post a
// message. The member result holds the blend alone; out may hold it joined with its supports.
HevKrTopBlendOperator::ObjectHolder& HevKrTopBlendOperator::Run(ObjectHolder& out, int executionMode) {
    // 1. A run starts from nothing: no result, no trimmed supports.
    std::unique_ptr<HevKrTimer> timer = StartRun();
    HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance();
    ObjectHolder output;
    try {
        // 2. Without both rails there is nothing to blend.
        if (!edgeChain1 || !edgeChain2) {
            out.Reset();
            return out;
        }
        // 3.-6. Both sides must be prepared; the start geometry of each rail,
        // the internal boundaries and closed rails follow.
        RunSides sides;
        if (!PrepareRunSides(edgeChain1, support1, edgeChain2, support2, HasCurves, sides, timer.get())) {
            PostErrorMessage("NoResultInconsistentInput", kBlendMessages, HevKrMessageError);
            out.Reset();
            return out;
        }
        HevKrBlendSideData& side1 = sides.side1;
        HevKrBlendSideData& side2 = sides.side2;
        // 8. The base blend.
        BuildRunBaseBlend(edgeChain1, edgeChain2, sides, timer.get());
        if (!result) {
            // 9. No base blend: nothing to approximate.
            PostErrorMessage(automaticCoupling != 0 ? "BlendInitializationFails_AutomaticCoupling"
                                                    : "BlendInitializationFails_ManualCoupling",
                             kBlendMessages, HevKrMessageError);
        } else {
            // 10.-12. The approximation of the base blend's strip, its faces
            // following rail 1.
            HevKrRefPtr<HevKrBlendApprox> approximation =
                ApproximateBaseStrip(*this, result, sides.startCurve1, side1, inversion1, side2, inversion2,
                                     side1.closed && side2.closed);
            int sideCode1 = -1;
            int sideCode2 = -1;
            HevKrRefPtr<HevKrTopObject> boundaryWire1;
            HevKrRefPtr<HevKrTopObject> boundaryWire2;
            Krx3DPoint sidePoint1;
            Krx3DPoint sidePoint2;
            Krx3DVector sideDirection1;
            Krx3DVector sideDirection2;
            if (approximation) {
                // 13. The settings. The segmentation switches, the added
                // order and the final switch are fixed in this run.
                approximation->SetParameters(
                    approximationOrder, orderDefinitionMode, approximationTolerance, smoothingFactor, parametrisation,
                    knotQuality, tensionMode, blendMode1, blendMode2, chordalAdjustment, withoutSimplification,
                    crossCurveForInternalBoundary1, crossCurveForInternalBoundary2, segmentTolerance,
                    curvatureToleranceForSegmentation, rawBoundary1CodeEdge1, rawBoundary2CodeEdge1,
                    minimumCrossRadius, newNormalTolerance, g2Alignment, 0.1, 0, 0, true, false, 0, true);
                approximation->SetContinuities(continuityEdge1, continuityEdge2);
                approximation->SetSupports(support1, support2);
                approximation->SetReferenceSurfaces(sides.startSurface1, 1, sides.startSurface2, 1);
                if (!sides.boundaryCurves.empty()) {
                    approximation->AssignBoundaryCurves(sides.boundaryCurves, sides.boundarySurfaces, 0.1);
                }
                approximation->SetBoundaryConditions(boundary1ModeEdge1, boundary1ModeEdge2, boundary1Planar,
                                                     *boundary1Plane, boundary2ModeEdge1, boundary2ModeEdge2,
                                                     boundary2Planar, *boundary2Plane);
                approximation->SetTensionFactors(tensionFactorA1, tensionFactorE1, tensionFactorA2, tensionFactorE2);
                approximation->parameterCorrection = parameterCorrection;
                approximation->optimizeBoundaryParameters = optimiseParametersForBoundaries;
                approximation->normalProblemTolerance = normalProblemTolerance;
                approximation->initialAngleTolerance = initialAngleTolerance;
                approximation->timeMeasurement = timeMeasurement;
                // 14. The approximation replaces the base blend.
                approximation->Approximate(executionMode);
                approximation->GetResult(result);
                SurfaceList resultSurfaces;
                approximation->GetResultMeasures(resultSurfaces, &maximumDeviation, &segmentCount, &faceCount,
                                                 &controlPointCount, &maximumAngleDeviation, &boundaryDeviation1,
                                                 &boundaryDeviation2, &minimumRadius);
                sideCode1 = approximation->GetSupportContainment(1);
                sideCode2 = approximation->GetSupportContainment(2);
                approximation->GetNormalDeviations(internalNormalDeviation, baseNormalDeviation1,
                                                   baseNormalDeviation2);
                approximation->GetBoundaryWires(boundaryWire1, boundaryWire2, sidePoint1, sideDirection1, sidePoint2,
                                                sideDirection2);
            } else {
                // Without an approximation the base blend is not passed on as the answer. The run
                // goes on with an empty result and trims nothing.
                result.Reset();
            }
            PrintRunTiming(timer.get(), " Base Appr  3 : %10.5f,  %10.5f\n");
            if (display != nullptr) {
                display->NotifyModified();
            }
            // 16. Trim the supports back to the blend: side code 0 cuts,
            // 1 or -1 keeps the support as it is.
            if (result) {
                // A support is handled only on request, when it was given and a boundary wire
                // exists. A code other than 0, 1 and -1 leaves trimmedSupport1 empty, and the
                // support then does not enter the assembly.
                if (trimSupport1 == 1 && support1 && boundaryWire1) {
                    if (sideCode1 == 0) {
                        trimmedSupport1 = TrimBlendSupport(support1, boundaryWire1, sidePoint1, sideDirection1,
                                                           journal.Get(), configuration.Get(), false);
                    } else if (sideCode1 == 1 || sideCode1 == -1) {
                        trimmedSupport1 = support1;
                    }
                }
                if (trimSupport2 == 1 && support2 && boundaryWire2) {
                    if (sideCode2 == 0) {
                        trimmedSupport2 = TrimBlendSupport(support2, boundaryWire2, sidePoint2, sideDirection2,
                                                           journal.Get(), configuration.Get(), false);
                    } else if (sideCode2 == 1 || sideCode2 == -1) {
                        trimmedSupport2 = support2;
                    }
                }
            }
            // 17. The trimmed supports and the blend as one body.
            output = result;
            if (trimmedSupport1 || trimmedSupport2) {
                std::vector<HevKrRefPtr<HevKrTopObject>> pieces;
                if (trimmedSupport1) {
                    pieces.push_back(trimmedSupport1);
                    // The flags add up like bits: 1 for support 1 and 2 for support 2, so 3 means
                    // both. They tell which supports are among the pieces, not whether the
                    // assembly succeeded.
                    trimmedSupportFlags += 1;
                }
                if (trimmedSupport2) {
                    pieces.push_back(trimmedSupport2);
                    trimmedSupportFlags += 2;
                }
                pieces.push_back(result);
                HevKrTopAssembleOperator assemble(pieces, journal.Get());
                assemble.SetTolerances(approximationTolerance, 0.001);
                // The output already holds the blend, so an assembly that fails or comes back
                // empty still gives the blend without its supports.
                if (assemble.Execute()) {
                    ObjectHolder assembled;
                    assemble.GetResult(assembled);
                    if (assembled) {
                        output = assembled;
                    }
                }
            }
            PrintRunTiming(timer.get(), " End  Run   4 : %10.5f,  %10.5f\n");
        }
    } catch (const HevKrException&) {
        // A degenerate input somewhere below: the run gives nothing.
        result.Reset();
        // The members are cleared together with output, so supports and flags agree with the empty
        // answer. Exceptions that are not a HevKrException pass through to the caller.
        trimmedSupport1.Reset();
        trimmedSupport2.Reset();
        trimmedSupportFlags = 0;
        output.Reset();
    }
    // 19.
    out = output;
    return out;
}
