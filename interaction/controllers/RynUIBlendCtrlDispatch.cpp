// The one entry through which the blend dialog's changes reach the
// controller: the three codes of the dialog (set-up, Apply or Preview, OK),
// the reaction groups in their fixed order, the tool recompute that asks the
// blend operator where the corner tools stand, and the final refresh of the
// dependent visible and enabled states.
#include <cmath>
#include <vector>

#include "features/surface/RynBlendOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynUIBlendCtrl.h"
#include "interaction/controllers/RynUIBlendCtrlNames.h"
#include "kernel/primitives/KrxToolData.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "topology/HevKrTopObject.h"

namespace {

namespace N = RynBlendName;

HevKrWString BlendDispatchW(const char16_t* text) { return HevKrWString(text); }

const char16_t* const kBlendDispatchFactors[4] = {N::TensionFactorA1, N::TensionFactorA2, N::TensionFactorE1,
                                                  N::TensionFactorE2};

// Whether the value is one of the dialog's settings of the blend's shape,
// which the build reads as they stand: a change of one builds the preview
// again. The inputs, the tools, the coupling and closing lines, the trims,
// the cross-section law and the offsets have reactions of their own (a
// manual coupling has no lines yet when it is chosen).
bool BlendDispatchIsShapeValue(const HevKrParBase* parameter) {
    static const char16_t* const kShapeValues[] = {
        N::Edge1Continuity, N::Edge2Continuity, N::Edge1Boundary, N::Edge1Boundary2, N::Edge2Boundary,
        N::Edge2Boundary2, N::BlendMode1, N::BlendMode2, N::TensionMode, N::Invert1, N::Invert2, N::EdgeInvert,
        N::TensionFactorA1, N::TensionFactorA2, N::TensionFactorE1, N::TensionFactorE2, N::CurvatureFactorA1,
        N::CurvatureFactorA2, N::CurvatureFactorE1, N::CurvatureFactorE2, N::AngleA1, N::AngleA2, N::AngleE1,
        N::AngleE2, N::G2Alignment, N::ChordalAdjustement, N::Simplification, N::MinimumCrossRadius,
        N::HarmonizeTangentLenghts, N::UseCrossCurveForInternalBoundary, N::UseCrossCurveForInternalBoundary2,
        N::Edge1Extend, N::Edge2Extend, N::Edge1ExtendValue, N::Edge2ExtendValue, N::Boundary1OffsetMode,
        N::Boundary1OffsetValue, N::Boundary2OffsetMode, N::Boundary2OffsetValue, N::BoundaryOffsetWithTolerance,
    };
    for (const char16_t* name : kShapeValues) {
        if (RynUIBlendCtrl::Is(parameter, name)) {
            return true;
        }
    }
    return false;
}

// Code -1: the operator cell, the state of a new or an edited blend and the
// dialog's own values derived from the operator's.
void BlendDispatchInitialise(RynUIBlendCtrl& c) {
    // 1.
    c.SetBlendOperator(dynamic_cast<RynBlendOperator*>(c.GetBuildOperator()));
    // 2.-3.
    const bool valid = c.ValidateSelection();
    if (valid) {
        c.UpdateSegmentation(false, false, true);
    } else {
        c.SetInt(N::G2Alignment, 3);
        c.SetInt(N::Boundary1Planar, 0);
        c.SetInt(N::Boundary2Planar, 0);
        c.UpdateSegmentation(true, false, true);
        c.SetDouble(N::Offset1EValue, c.GetDouble(N::Offset1Value));
        c.SetDouble(N::Offset2EValue, c.GetDouble(N::Offset2Value));
    }
    // 4.
    if (RynBlendOperator* op = c.GetBlendOperator()) {
        const HevKrRefPtr<HevKrTopObject> chain1 = op->GetEdgeChain(BlendDispatchW(N::Edge1Input), true);
        const HevKrRefPtr<HevKrTopObject> chain2 = op->GetEdgeChain(BlendDispatchW(N::Edge2Input), true);
        c.BindTensionSnaps(chain1, chain2);
        c.StoreTensionFactors();
    }
    // 5. Both supports lose their trim display while the dialog is open.
    c.SetBaseTrimmed(1, c.GetBool(N::TrimBase));
    c.SetBaseTrimmed(2, c.GetBool(N::TrimBase2));
    c.UpdateSupportHighlight(true);
    // 6.
    c.SetInt(N::TabPage, 0);
    if (!valid) {
        c.UpdateSelectionFocus(0);
    }
    // 7.
    c.SyncTrimMode();
    c.ApplyClcMode();
    // 8.
    const int couplingMode = c.GetInt(N::CouplingMode);
    c.SetInt(N::CouplingCombo, c.GetBool(N::ManualCoupling) ? 5 : (couplingMode != 0 ? couplingMode : 1));
    // 9.
    c.SetBool(N::Offset1Dist, c.GetInt(N::Offset1) != 0 && !c.GetBool(N::Offset1Point));
    c.SetBool(N::Offset2Dist, c.GetInt(N::Offset2) != 0 && !c.GetBool(N::Offset2Point));
    // 10.
    c.SetBool(N::IndividualContinuities, c.GetInt(N::Edge1Continuity) != c.GetInt(N::Edge2Continuity));
    // 11.
    c.UpdateToleranceButton(BlendDispatchW(N::NewNormalTolerance));
    c.UpdatePlanarBoundaries();
    c.OvercrowningOrderFromSwitches();
    // 12.
    c.SetEnabled(N::Boundary1OffsetValue, c.GetInt(N::Boundary1OffsetMode) == 2);
    c.SetEnabled(N::Boundary2OffsetValue, c.GetInt(N::Boundary2OffsetMode) == 2);
}

}  // namespace

void RynUIBlendCtrl::OnParameterChanged(bool modified, int code) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParUI> hold(group);
    ChangeFlags flags;
    // The three codes.
    if (code < 0) {
        if (code == -1) {
            BlendDispatchInitialise(*this);
        } else if (code == -2) {
            SetVisible(N::ResultDeviation, true);
            SetVisible(N::ResultSegments, true);
            group->needsApply = false;
        } else if (code == -3) {
            UpdateSupportHighlight(false);
        }
        SetEnabled(N::Edge1ExtendValue, GetBool(N::Edge1Extend));
        SetEnabled(N::Edge2ExtendValue, GetBool(N::Edge2Extend));
    }
    // The changed value; an id the group does not know ends the handler,
    // except at the set-up, which goes on without a value.
    HevKrRefPtr<HevKrParBase> found;
    if (code >= 0) {
        group->FindById(code, found, -1);
    }
    HevKrParBase* p = found.Get();
    if (p != nullptr) {
        HandleCommonParameter(modified, p);
    } else if (code != -1) {
        return;
    } else {
        flags.initialising = true;
        group->needsApply = false;
    }
    flags.pageChange = Is(p, N::TabPage);
    // The designer's own choice on a held side is the one to keep.
    if (modified) {
        if (Is(p, N::Edge1Boundary) || Is(p, N::Edge1Boundary2)) {
            ForgetHeldSide(0);
        } else if (Is(p, N::Edge2Boundary) || Is(p, N::Edge2Boundary2)) {
            ForgetHeldSide(1);
        } else if (Is(p, N::Edge1Continuity) && m_held[0][1] >= 0) {
            m_held[0][0] = GetInt(N::Edge1Continuity);
        } else if (Is(p, N::Edge2Continuity) && m_held[1][1] >= 0) {
            m_held[1][0] = GetInt(N::Edge2Continuity);
        }
    }

    // 1.-2.
    ReactUndoRedoToggle(p, flags);
    ReactPageFocus(p);
    if (modified) {
        // 3.
        if (Is(p, N::TensionMode) || Is(p, N::BlendMode1) || Is(p, N::BlendMode2) || Is(p, N::Boundary1Planar) ||
            Is(p, N::Boundary2Planar)) {
            flags.toolLawChange = true;
        }
        ReactPlanarBoundaries(p);
        // 4.-8.
        ReactSegmentation(p);
        ReactTensionAngleCurvature(p);
        ReactClcAndTrim(p);
        ReactOffsetsAndSupportPoints(p, flags);
        ReactInputs(p, flags);
        // 9.
        if (Is(p, N::Invert1) || Is(p, N::Invert2) || Is(p, N::EdgeInvert)) {
            flags.invertChange = true;
        }
        ReactCouplingModeAndTensionDrags(p, flags);
        // 10.
        ReactCouplingTools(p, flags);
    }
    // 11. The combo's new value tells whether manual coupling was chosen.
    flags.manualCouplingChosen = GetInt(N::CouplingCombo) == 5;
    ReactCouplingCombo(modified, p, flags);
    // 12.
    ReactBlendPositions(modified, p, flags);
    // 13.
    if (flags.recomputeRequest || flags.initialising || flags.toolLawChange || flags.invertChange ||
        flags.couplingModeChange || flags.undoRedoToggle) {
        RecomputeTools(modified, p, flags);
    }
    // 14.-15.
    if (modified) {
        ReactLinksTolerancesContinuityTools(p);
    }
    ReactContinuityConsequences(modified, p, flags);
    // 16.-17.
    if (modified && p != nullptr) {
        ReactOvercrowningAndContinuities(p);
    }
    if (p != nullptr) {
        ReactCommandState(p);
    }
    // A change of a shape setting builds the preview again, so that the
    // surface shown and the figures measured on it are those OK and Apply
    // build from the values the dialog shows. A drag builds at its start and
    // end, not on every move; a reaction that marked its own step has asked
    // already.
    if (modified && p != nullptr && !flags.initialising && !flags.pageChange && GetChangeMode() != 2 &&
        !group->applyRequested && BlendDispatchIsShapeValue(p)) {
        MarkUndoStep();
    }
    if (modified) {
        // 18.
        if (!flags.pageChange) {
            group->needsApply = true;
        }
        // 19.-20.
        FinalRefresh(p);
        ReactOvercrowningChecked(p);
    } else if (!flags.initialising) {
        // 21.
        ReactDependencyUpdate(p);
    }
    // 22.
    OnOvercrowningChanged(p);
}

void RynUIBlendCtrl::RecomputeTools(bool modified, HevKrParBase* parameter, ChangeFlags& flags) {
    // The operator's analysis publishes the operator's list, whose values
    // come back to the dispatch as dependency updates: those must not start
    // a second recompute inside the running one (each would start the next).
    if (m_recomputing) {
        return;
    }
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(m_recomputing);
    HevKrParUI* group = Group();
    RynBlendOperator* op = GetBlendOperator();
    // 1.
    int k1 = -1;
    int k2 = -1;
    HevKrRefPtr<HevKrTopObject> chain1;
    HevKrRefPtr<HevKrTopObject> chain2;
    if (op != nullptr) {
        chain1 = op->GetEdgeChain(BlendDispatchW(N::Edge1Input), true, &k1);
        chain2 = op->GetEdgeChain(BlendDispatchW(N::Edge2Input), true, &k2);
    }
    if (group == nullptr || op == nullptr || !chain1 || !chain2) {
        m_toolsPlaced = false;
    } else {
        // 2.
        RynBlendAnalysis analysis;
        analysis.tensionMode = -1;
        analysis.blendMode1 = -1;
        analysis.blendMode2 = -1;
        analysis.invertSign1 = 0;
        analysis.invertSign2 = 0;
        analysis.implicitSupportCount1 = 0;
        analysis.implicitSupportCount2 = 0;
        analysis.chordalAdvice = false;
        analysis.qualityCode = 0;
        analysis.cornerRecords.clear();
        for (double& factor : analysis.suggestedFactors) {
            factor = -1.0;
        }
        // 3.
        const HevKrRefPtr<HevKrTopObject> s1 = TopObjectOf(N::Support1Input);
        const HevKrRefPtr<HevKrTopObject> s2 = TopObjectOf(N::Support2Input);
        const HevKrRefPtr<HevKrTopObject> b1 =
            GetInt(N::Boundary1Planar) != 1 ? TopObjectOf(N::Boundary1) : HevKrRefPtr<HevKrTopObject>();
        const HevKrRefPtr<HevKrTopObject> b2 =
            GetInt(N::Boundary2Planar) != 1 ? TopObjectOf(N::Boundary2) : HevKrRefPtr<HevKrTopObject>();
        // 4. The operator counts the tension modes from 1 above 0.
        if (flags.toolLawChange || flags.invertChange || flags.initialising) {
            const int tensionMode = GetInt(N::TensionMode);
            analysis.tensionMode = tensionMode > 0 ? tensionMode + 1 : tensionMode;
            analysis.invertSign1 = GetBool(N::Invert1) ? -1 : 1;
            analysis.invertSign2 = GetBool(N::Invert2) ? -1 : 1;
        }
        // 5.
        if (flags.tensionToolMoved || flags.initialising || Is(parameter, N::BlendMode1) ||
            Is(parameter, N::BlendMode2)) {
            analysis.blendMode1 = GetInt(N::BlendMode1);
            analysis.blendMode2 = GetInt(N::BlendMode2);
        }
        // 6.
        int changeCode = 0;
        if (Is(parameter, N::Edge1Input)) {
            changeCode = 1;
        } else if (Is(parameter, N::Edge2Input) || flags.edgeRedirected) {
            changeCode = 2;
        } else if (Is(parameter, N::Support1Input)) {
            changeCode = 3;
        } else if (Is(parameter, N::Support2Input)) {
            changeCode = 4;
        } else if (Is(parameter, N::Boundary1)) {
            changeCode = 5;
        } else if (Is(parameter, N::Boundary2)) {
            changeCode = 6;
        }
        // 7. A dependency update leaves the manual coupling as it is.
        KrxCouplingData coupling;
        op->InitialiseBlend(s1, s2, b1, b2, changeCode, GetInt(N::CouplingMode), GetDouble(N::NormalProblemTolerance),
                            GetInt(N::Edge1Continuity), GetInt(N::Edge2Continuity), GetBool(N::OptParForBound),
                            analysis, coupling, !modified);
        m_side1Locked = analysis.side1Closed;
        m_side2Locked = analysis.side2Closed;
        // 8.
        m_resultKnown = m_resultKnown || flags.initialising || bool(op->GetResult());
        const int i1 = analysis.implicitSupportCount1;
        const int i2 = analysis.implicitSupportCount2;
        // 9.
        if (flags.recomputeRequest || flags.initialising) {
            bool closing = false;
            if (flags.manualCouplingChosen) {
                BindCouplingSupports(chain1, chain2);
                closing = true;
            } else if (m_side1Locked && m_side2Locked) {
                if (flags.recomputeRequest) {
                    op->ComputeAutomaticClosing(chain1, chain2, coupling);
                }
                closing = true;
            }
            if (closing && GetInt(N::ClosingMode) >= 0) {
                PlaceClosingSupports(chain1, chain2, coupling);
            }
            if (HevKrParUISelInfo* support = FindInput(N::Support1Input)) {
                support->SetImplicit(i1 >= 1 && !s1);
            }
            if (HevKrParUISelInfo* support = FindInput(N::Support2Input)) {
                support->SetImplicit(i2 >= 1 && !s2);
            }
        }
        // 10.
        m_side1Filled = i1 > 0 || HoldsObjects(N::Support1Input);
        m_side2Filled = i2 > 0 || HoldsObjects(N::Support2Input);
        // A side held at point continuity for want of its support takes the
        // designer's values back once it has one, whatever the order of the
        // picks was, so that the same picks give the same blend.
        if (!m_side1Locked && s1) {
            ReleaseHeldSide(0);
        }
        if (!m_side2Locked && s2) {
            ReleaseHeldSide(1);
        }
        // 11.
        bool writeTensionMode = flags.invertChange;
        if (modified && flags.recomputeRequest) {
            // 1. A side on a plain curve without support is not inverted and
            // has no blend mode.
            if (i1 == 0 && k1 != 0) {
                analysis.invertSign1 = 1;
                analysis.blendMode1 = 0;
            }
            if (i2 == 0 && k2 != 0) {
                analysis.invertSign2 = 1;
                analysis.blendMode2 = 0;
            }
            // 2. The forced parametrisation, and the user's kept for later.
            if (i1 != 0 || i2 != 0) {
                if (m_resultKnown) {
                    if (m_savedParametrisation >= 0) {
                        SetInt(N::Parametrisierung, m_savedParametrisation);
                        m_savedParametrisation = -1;
                    }
                } else {
                    if (m_savedParametrisation < 0) {
                        m_savedParametrisation = GetInt(N::Parametrisierung);
                    }
                    SetInt(N::OrderDefMode, 3);
                    SetInt(N::Parametrisierung, 4);
                    SetDouble(N::SmoothingFactor, 0.0);
                }
            } else {
                if (m_savedParametrisation < 0) {
                    m_savedParametrisation = GetInt(N::Parametrisierung);
                }
                SetInt(N::OrderDefMode, 3);
                SetInt(N::Parametrisierung, 4);
            }
            // 3.
            if (!flags.toolLawChange) {
                // A closed side, or a plain curve without support, is held
                // at point continuity to its boundaries; the designer's
                // choice is kept aside, not overwritten (see below).
                if (m_side1Locked || (analysis.blendMode1 == 0 && !s1)) {
                    HoldSideAtPoint(0, false);
                }
                if (m_side2Locked || (analysis.blendMode2 == 0 && !s2)) {
                    HoldSideAtPoint(1, false);
                }
                if (!m_resultKnown) {
                    SetInt(N::BlendMode1, analysis.blendMode1);
                    SetInt(N::BlendMode2, analysis.blendMode2);
                    SetInt(N::ApproxOrder, analysis.approximationOrder);
                }
            }
            // 4.
            SetBool(N::Invert1, analysis.invertSign1 == -1);
            SetBool(N::Invert2, analysis.invertSign2 == -1);
            // 5. A boundary curve is useful when the operator suggests a
            // tension at both of its corners; otherwise it is asked again.
            struct BoundaryCheck {
                const HevKrRefPtr<HevKrTopObject>* object;
                int first;
                int second;
                const char16_t* useful;
                const char* message;
                const char16_t* input;
            };
            const BoundaryCheck checks[2] = {
                {&b1, kCornerA1, kCornerA2, N::Boundary1Useful, "Boundary1AtWrongPosition", N::Boundary1},
                {&b2, kCornerE1, kCornerE2, N::Boundary2Useful, "Boundary2AtWrongPosition", N::Boundary2},
            };
            for (const BoundaryCheck& check : checks) {
                const bool exists = bool(*check.object);
                if (exists && analysis.suggestedFactors[check.first] > 0.0 &&
                    analysis.suggestedFactors[check.second] > 0.0) {
                    SetBool(check.useful, true);
                    continue;
                }
                SetBool(check.useful, false);
                if (exists) {
                    PostErrorMessage(check.message, "ZorBlendDlgWnd", HevKrMessageError);
                    if (HevKrParUISelInfo* input = FindInput(check.input)) {
                        input->RemoveAllBRepAccesses();
                        input->RequestSelection(false);
                    }
                }
            }
            // 6.
            const bool advice = analysis.chordalAdvice;
            if (!m_resultKnown) {
                SetBool(N::ChordalAdjustement, advice);
                if (!flags.toolLawChange) {
                    writeTensionMode = true;
                }
            } else if (advice) {
                SetBool(N::ChordalAdjustement, true);
                SetDouble(N::SmoothingFactor, 1.0);
            }
        }
        // 12. Two empty edge inputs (a blend derived from the supports) take
        // mode 2; otherwise the operator's count goes back to the dialog's.
        if (writeTensionMode) {
            HevKrParUISelInfo* edge1 = FindInput(N::Edge1Input);
            HevKrParUISelInfo* edge2 = FindInput(N::Edge2Input);
            if (edge1 != nullptr && edge2 != nullptr && !HoldsObjects(N::Edge1Input) && !HoldsObjects(N::Edge2Input)) {
                SetInt(N::TensionMode, 2);
            } else {
                const int returned = analysis.tensionMode;
                SetInt(N::TensionMode, returned > 1 ? returned - 1 : returned);
            }
        }
        // 13. A suggestion of -1 leaves the factor as the user set it.
        if (flags.toolLawChange || flags.initialising || (modified && flags.recomputeRequest && !m_resultKnown)) {
            for (int corner = 0; corner < 4; ++corner) {
                if (analysis.suggestedFactors[corner] > 0.0) {
                    SetDouble(kBlendDispatchFactors[corner], analysis.suggestedFactors[corner]);
                }
            }
            if (flags.toolLawChange) {
                if (GetBool(N::Boundary1Useful) &&
                    (analysis.suggestedFactors[kCornerA1] < 0.0 || analysis.suggestedFactors[kCornerA2] < 0.0)) {
                    SetBool(N::Boundary1Useful, false);
                }
                if (GetBool(N::Boundary2Useful) &&
                    (analysis.suggestedFactors[kCornerE1] < 0.0 || analysis.suggestedFactors[kCornerE2] < 0.0)) {
                    SetBool(N::Boundary2Useful, false);
                }
            }
        }
        // 14.-15.
        std::vector<KrxToolData> records;
        records.reserve(analysis.cornerRecords.size());
        for (const RynBlendCornerRecord& corner : analysis.cornerRecords) {
            KrxToolData record;
            record.Set(corner.point, corner.first, corner.second, corner.value);
            record.SetVector(corner.vector);
            records.push_back(record);
        }
        PlaceCornerTools(records);
        InitBoundaryPlanes(records, flags.recomputeRequest);
        BindTensionSnaps(chain1, chain2);
        if (!records.empty()) {
            m_toolsPlaced = true;
        }
    }
    // 16.
    if (flags.undoRedoToggle) {
        ValidateSelection();
    }
}

void RynUIBlendCtrl::FinalRefresh(HevKrParBase* parameter) {
    // 1. A missing support cannot be trimmed.
    const bool support1 = bool(TopObjectOf(N::Support1Input));
    const bool support2 = bool(TopObjectOf(N::Support2Input));
    SetEnabled(N::TrimBase, support1);
    if (!support1) {
        SetBool(N::TrimBase, false);
    }
    SetEnabled(N::TrimBase2, support2);
    if (!support2) {
        SetBool(N::TrimBase2, false);
    }
    if (!support1 || !support2) {
        SyncTrimMode();
    }
    // 2.-4.
    SetEnabled(N::InsertCenterTool, GetBool(N::ManualCoupling));
    ReactBoundaryOffsetMode(parameter);
    UpdatePlanarBoundaries();
    // 5.
    const int c1 = GetInt(N::Edge1Continuity);
    const int c2 = GetInt(N::Edge2Continuity);
    SetEnabled(N::BlendMode1, c1 != 0);
    SetEnabled(N::Invert1, c1 != 0);
    SetEnabled(N::BlendMode2, c2 != 0);
    SetEnabled(N::Invert2, c2 != 0);
    // 6.
    UpdateClcDependencies();
    SetEnabled(N::Parametrisierung, true);
    // 7. The tools of each side; without placed tools all are hidden.
    const bool clc = GetBool(N::CLCOn);
    const bool show = GetBool(N::ShowCurvatureTools);
    struct Side {
        int continuity;
        bool locked;
        const char16_t* tensionA;
        const char16_t* tensionE;
        const char16_t* contTool;
        const char16_t* factorA;
        const char16_t* factorE;
        const char16_t* curvatureA;
        const char16_t* curvatureE;
    };
    const Side sides[2] = {
        {c1, m_side1Locked, N::TensionSupportA1, N::TensionSupportE1, N::ContToolSupport1, N::TensionFactorA1,
         N::TensionFactorE1, N::CurvatureSupportA1, N::CurvatureSupportE1},
        {c2, m_side2Locked, N::TensionSupportA2, N::TensionSupportE2, N::ContToolSupport2, N::TensionFactorA2,
         N::TensionFactorE2, N::CurvatureSupportA2, N::CurvatureSupportE2},
    };
    for (const Side& side : sides) {
        if (m_toolsPlaced) {
            SetVisible(side.tensionA, !(side.locked && side.continuity < 1));
            SetEnabled(side.tensionA, !side.locked);
            SetVisible(side.tensionE, !side.locked);
            SetVisible(side.contTool, true);
            SetEnabled(side.factorA, side.continuity >= 1);
            SetEnabled(side.factorE, side.continuity >= 1);
            const bool curvature = side.continuity >= 2 && !clc && show;
            SetVisible(side.curvatureA, curvature);
            SetVisible(side.curvatureE, curvature && !side.locked);
        } else {
            for (const char16_t* name : {side.tensionA, side.tensionE, side.contTool, side.curvatureA, side.curvatureE}) {
                SetVisible(name, false);
            }
        }
    }
    // 8. A useful boundary curve fixes the factors at its corners; laws 4,
    // 6 and 7 fix those of side 2, laws 6 and 7 those of side 1.
    const bool useful1 = GetBool(N::Boundary1Useful);
    const bool useful2 = GetBool(N::Boundary2Useful);
    const int m = GetInt(N::CLCMode);
    const bool side1Free = c1 >= 1 && m != 6 && m != 7;
    const bool side2Free = c2 >= 1 && m != 4 && m != 6 && m != 7;
    SetEnabled(N::TensionFactorA1, !useful1 && side1Free);
    SetEnabled(N::CurvatureFactorA1, !useful1 && side1Free);
    SetEnabled(N::TensionFactorA2, !useful1 && side2Free);
    SetEnabled(N::CurvatureFactorA2, !useful1 && side2Free);
    SetEnabled(N::TensionFactorE1, !useful2 && side1Free);
    SetEnabled(N::CurvatureFactorE1, !useful2 && side1Free);
    SetEnabled(N::TensionFactorE2, !useful2 && side2Free);
    SetEnabled(N::CurvatureFactorE2, !useful2 && side2Free);
    // 9.-10.
    UpdateOrderControls();
    RefreshToolColours();
    if (Is(parameter, N::CLCMode)) {
        RestoreTensionFactors();
        UpdateTensionTools();
    }
}

void RynUIBlendCtrl::UpdateOrderControls() {
    HevKrParUIValue* order = FindValue(N::ApproxOrder);
    HevKrParUIValue* tool = FindValue(N::OrderToolSupport);
    if (order != nullptr && tool != nullptr) {
        const int mode = GetInt(N::OrderDefMode);
        const bool own = mode == -1 || mode == 0;
        order->SetEnabled(own);
        tool->SetEnabled(own);
    }
    for (HevKrParUIValue* value : {order, tool}) {
        if (value != nullptr) {
            value->PublishAttributeChanges();
            value->PublishModify();
        }
    }
}
