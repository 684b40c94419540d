#include <algorithm>
#include <cmath>
#include <string>

#include "features/surface/RynFilletOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrException.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParValue.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "operators/base/HevKrUntrimmedReplacement.h"
#include "operators/fillet/HevKrTopTriTangentFilletOperator.h"
#include "operators/profile/HevKrTopTrimBodyAtPlane.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

namespace {

constexpr const char* kGroup = "ZorFilletDlgWnd";

// The deviation as shown to the user: five decimal places.
double RoundToFiveDecimals(double value) { return std::floor(value * 100000.0 + 0.5) / 100000.0; }

int CountEdges(const HevKrRefPtr<HevKrTopObject>& object) {
    auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
    if (body == nullptr) {
        return 0;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    return static_cast<int>(edges.size());
}

// The tolerances the build hands to the topology operator, which refuses
// any that is no positive number (a curvature tolerance may be 0) and then
// makes nothing.
bool HasValidTolerances(const HevKrParList& list) {
    auto positive = [](double value) { return std::isfinite(value) && value > 0.0; };
    const double curvature = list.GetDouble(HevKrWString(u"ApproxCurvatureTolerance"));
    return positive(list.GetDouble(HevKrWString(u"ApproxTolerance"))) &&
           positive(list.GetDouble(HevKrWString(u"PositionTolerance"))) &&
           positive(list.GetDouble(HevKrWString(u"AssembleToleranceFactor"))) && std::isfinite(curvature) &&
           curvature >= 0.0;
}

int CountWires(const HevKrRefPtr<HevKrTopObject>& object) {
    auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
    if (body == nullptr) {
        return 0;
    }
    return body->GetNumberOfWires();
}

}  // namespace

RynFilletOperator220::RynFilletOperator220(int mode) : RynFilletOperator(mode) {}

RynFilletOperator220::~RynFilletOperator220() = default;

HevKrRefPtr<RynFilletOperator220> MakeFilletOperator220(int mode) {
    return HevKrRefPtr<RynFilletOperator220>::Adopt(new RynFilletOperator220(mode));
}

bool RynFilletOperator220::HasRequiredInputs() {
    const HevKrParList* list = GetParameterList();
    const bool edgeFillet = list != nullptr && list->GetInt(HevKrWString(u"FilletCmdType")) == 1;
    return GetInputCountOf(u"Surface1") > 0 && (GetInputCountOf(u"Surface2") > 0 || edgeFillet);
}

void RynFilletOperator220::GetTopOperatorResult(HevKrRefPtr<HevKrTopObject>& out) {
    out.Reset();
    if (!m_topOperator) {
        return;
    }
    // The fillet surfaces alone, as the run copied them before joining them
    // with the trimmed supports, when the trimmed supports go into their own
    // objects (the replacement of modified references): they must not stand
    // in the fillet's object a second time. Otherwise the inputs are hidden
    // and the joined body is the only place the trimmed supports are shown.
    const HevKrParList* list = GetParameterList();
    const bool trimmedInPlace = list != nullptr && list->GetBool(HevKrWString(u"ModifyReferences"));
    if (auto* run = dynamic_cast<HevKrTopFilletOperator310*>(m_topOperator.Get()); run != nullptr && trimmedInPlace) {
        if (run->resultCopy) {
            out = run->resultCopy;
            return;
        }
    }
    m_topOperator->GetResult(out);
}

bool RynFilletOperator220::CreateTopOperator() {
    if (!m_topOperator) {
        m_topOperator = CreateTopFilletOperator(GetConfig());
    }
    return false;
}

void RynFilletOperator220::GetRadiusLaw(std::vector<double>& parameters, std::vector<double>& radii) {
    // The tool lengths are radii as the user set them; only the end radii
    // follow the form factor, and not for a chord given directly.
    RynFilletOperator::GetRadiusLaw(parameters, radii);
    const HevKrParList* list = GetParameterList();
    if (list == nullptr || radii.size() < 2) {
        return;
    }
    const double factor =
        list->GetBool(HevKrWString(u"FormMode")) ? list->GetDouble(HevKrWString(u"FormFactor")) : 1.0;
    const int chordalType = list->GetInt(HevKrWString(u"ChordalType"));
    const bool chordalDirect =
        list->GetBool(HevKrWString(u"ChordalMode")) && (chordalType == 0 || chordalType == 3);
    if (!chordalDirect) {
        radii.front() *= factor;
        radii.back() *= factor;
    }
}

bool RynFilletOperator220::HasValidRadiusSettings() {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return false;
    }
    auto positive = [](double value) { return std::isfinite(value) && value > 0.0; };
    const double start = list->GetDouble(HevKrWString(u"StartParameter"));
    const double end = list->GetDouble(HevKrWString(u"EndParameter"));
    if (!std::isfinite(start) || !std::isfinite(end) || start < 0.0 || end > 1.0 || !(start < end)) {
        return false;
    }
    if (!positive(list->GetDouble(HevKrWString(u"Radius"))) || !positive(list->GetDouble(HevKrWString(u"Radius2")))) {
        return false;
    }
    if (list->GetBool(HevKrWString(u"FormMode")) && !positive(list->GetDouble(HevKrWString(u"FormFactor")))) {
        return false;
    }
    if (list->GetBool(HevKrWString(u"ChordalMode")) && !positive(list->GetDouble(HevKrWString(u"ChordalRadius")))) {
        return false;
    }
    std::vector<double> parameters;
    std::vector<double> radii;
    GetRadiusLaw(parameters, radii);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (!std::isfinite(parameters[i]) || !positive(radii[i]) || (i > 0 && !(parameters[i] > parameters[i - 1]))) {
            return false;
        }
    }
    return true;
}

void RynFilletOperator220::PostBuildMessages(int mode, int k, bool t1, bool t2, bool hasSurface2, int c1, int c2,
                                             int arcMode, double normalTolerance, int polygonsNotOk, int patches,
                                             double internalNormal, double angleDeviation, int twists, int domains,
                                             int previousDomains) {
    const HevKrParList* list = GetParameterList();
    const bool allFail = t1 && t2 && hasSurface2 && k == 0;
    const bool support1Fails = (t1 && !(t2 && hasSurface2) && (k == 0 || k == 2)) || (t1 && t2 && hasSurface2 && k == 2);
    const bool support2Fails = !allFail && !support1Fails && t2 && hasSurface2 && (k == 0 || k == 1);
    if (mode == 3) {
        // An update reports only a failed trim, as an error, and only the
        // first one.
        if (allFail) {
            PostErrorMessage("TrimmingSupportAllFails", kGroup, 3);
        } else if (support1Fails) {
            PostErrorMessage("TrimmingSupport1Fails", kGroup, 3);
        } else if (support2Fails) {
            PostErrorMessage("TrimmingSupport2Fails", kGroup, 3);
        }
        return;
    }
    if (polygonsNotOk > 0) {
        PostErrorMessage("NotAllControlPolygonsOK", kGroup, 2);
    }
    if (allFail) {
        PostErrorMessage("TrimmingSupportAllFails", kGroup, 2);
    }
    if (support1Fails) {
        PostErrorMessage("TrimmingSupport1Fails", kGroup, 2);
    }
    if (support2Fails) {
        PostErrorMessage("TrimmingSupport2Fails", kGroup, 2);
    }
    if (patches > 0) {
        PostErrorMessage("FillPatchesCreated", kGroup, 2);
    }
    if (internalNormal > normalTolerance) {
        PostErrorMessage(c1 == 1 && c2 == 1 && arcMode == 2 ? "NormalTransitionFailedExact" : "NormalTransitionFailed",
                         kGroup, 2);
    }
    if (angleDeviation > normalTolerance) {
        PostErrorMessage("NormalTransitionToSupportFailed", kGroup, 2);
    }
    if (twists > 0) {
        PostErrorMessage("PotentialTwistsDetected", kGroup, 2);
    }
    if (domains > 1 && previousDomains <= 1) {
        PostErrorMessage(list != nullptr && list->GetInt(HevKrWString(u"DomainIndicator")) != 0
                             ? "MoreThanOneDomainInResult"
                             : "MultipleDomainBodyCreated",
                         kGroup, 2);
    }
}

void RynFilletOperator220::DropWarningsQueuedSince(int queuedBefore) {
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    std::vector<HevKrRefPtr<HevKrErrorMessage>> said;
    handler->CollectMessages(0, said);
    handler->ClearMessages();
    for (size_t i = 0; i < said.size(); ++i) {
        if (static_cast<int>(i) >= queuedBefore && said[i]->GetKind() < 3) continue;
        handler->AddMessage(said[i]);
    }
}

int RynFilletOperator220::Execute(int mode) {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return 3;
    }
    // The first call of a build is the only one outside a run-all sequence;
    // the passes of "EdgeFilletRunAll" follow in this loop, bounded by the
    // number of input edges plus one so that a pass that keeps producing a
    // result cannot run for ever.
    m_runAll = false;
    m_passCount = 0;
    m_passLimit = 0;
    int trimOutcome = 0;
    bool stopped = false;
    int code = ExecutePass(mode, trimOutcome, stopped);
    while (!stopped && m_runAll) {
        if (m_passCount >= m_passLimit) {
            PostErrorMessage("EdgeFilletRunAllStopped", kGroup, 2);
            break;
        }
        code = ExecutePass(mode, trimOutcome, stopped);
    }
    m_runAll = false;
    if (mode == 0) {
        HevKrErrorMsgHandler::Instance()->PublishMessages(2, true);
    }
    return code;
}

int RynFilletOperator220::ExecutePass(int mode, int& trimOutcome, bool& stopped) {
    HevKrParList* list = GetParameterList();
    auto getInt = [&](const char16_t* name) { return list->GetInt(HevKrWString(name)); };
    auto getBool = [&](const char16_t* name) { return list->GetBool(HevKrWString(name)); };
    auto getDouble = [&](const char16_t* name) { return list->GetDouble(HevKrWString(name)); };
    stopped = true;
    const bool inRunAll = m_runAll;

    // 1. A request for the chordal type 0 made through the bool.
    if (getBool(u"FilletBoolValue")) {
        list->SetInt(HevKrWString(u"ChordalType"), 0);
        list->SetBool(HevKrWString(u"FilletBoolValue"), false);
    }
    const int commandType = getInt(u"FilletCmdType");
    if (mode == 0) {
        HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance();
        if (!inRunAll && display != nullptr) {
            display->Clear(true, false);
            display->NotifyModified();
        }
        if (commandType == 0) {
            if (display != nullptr) {
                display->Clear(true, false);
            }
            HevKrErrorMsgHandler::Instance()->ClearMessages();
        }
    }
    int code = 3;
    int k = 0;
    bool reachedRun = false;
    bool runSaidWhy = false;
    bool skipped = false;

    HevKrRefPtr<HevKrTopObject> surface1 = InputObject(u"Surface1");
    HevKrRefPtr<HevKrTopObject> surface2 = InputObject(u"Surface2");
    HevKrRefPtr<HevKrTopObject> surface3 = InputObject(u"Surface3");
    HevKrRefPtr<HevKrTopObject> begBoundary = InputObject(u"BegBoundary");
    HevKrRefPtr<HevKrTopObject> endBoundary = InputObject(u"EndBoundary");
    HevKrRefPtr<HevKrTopObject> hold1 = InputObject(u"HoldCurve1");
    HevKrRefPtr<HevKrTopObject> hold2 = InputObject(u"HoldCurve2");
    HevKrRefPtr<HevKrTopObject> spine = InputObject(u"SpineCurve");
    HevKrTopFilletOperator::ObjectList adapters;
    if (HevKrFeatureInput* input = FindInput(u"Adapter")) {
        input->GetTopObjects(adapters);
    }
    const double approxTolerance = getDouble(u"ApproxTolerance");
    const int o1 = getBool(u"OrientSurface1") ? -1 : 1;
    const int o2 = getBool(u"OrientSurface2") ? -1 : 1;
    int c1 = getInt(u"Continuity");
    int c2 = getInt(u"Continuity2");

    // 6. The supports are modified in place only for a fresh fillet between
    // plain objects while features are not created.
    if (!m_editFlag) {
        int creationMode = -1;
        const bool optionZero =
            HevKrGlobalOptions::Instance() && HevKrGlobalOptions::Instance()->GetInt(u"HevKrFeatureCreationMode",
                                                                                     creationMode) &&
            creationMode == 0;
        bool plain = optionZero;
        if (plain) {
            HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
            HevKrRefPtr<HevKrFeatureInfo> info1 = FirstInfo(u"Surface1");
            HevKrRefPtr<HevKrFeatureInfo> info2 = FirstInfo(u"Surface2");
            plain = !(info1 && manager.FindFeature(info1.Get()) != nullptr) &&
                    !(info2 && manager.FindFeature(info2.Get()) != nullptr);
        }
        list->SetBool(HevKrWString(u"ModifyReferences"), plain);
    } else {
        list->SetBool(HevKrWString(u"ModifyReferences"), false);
    }

    // 7. A run-all sequence starts from a clean topology operator.
    if (getBool(u"EdgeFilletRunAll") && m_topOperator && !inRunAll) {
        m_topOperator->ClearSupportData();
        m_topOperator->filletResult.Reset();
        m_topOperator->assembledResult.Reset();
        SetResult(HevKrRefPtr<HevKrTopObject>());
        m_passLimit = CountEdges(surface1) + 1;
    }
    // 8. A further pass fillets the previous pass's result.
    const bool usePrevious = inRunAll && m_topOperator;
    if (usePrevious) {
        surface1 = m_previousResult;
    }

    bool haveHold1 = static_cast<bool>(hold1);
    if (m_topOperator) {
        m_topOperator->holdCurveEndsOnOtherSupport = false;
    }
    // A third surface that is referenced but gone (its object deleted) is
    // not taken as none: the fillet without it would be another one.
    HevKrFeatureInput* third = FindInput(u"Surface3");
    const bool thirdLost = !surface3 && third != nullptr && third->GetBRepAccessCount() > 0;
    if (!surface1 || thirdLost) {
        skipped = true;
    } else if (surface2 && surface3 && GetJournal()) {
        // 10. The tri-tangent fillet: the three supports decide the first
        // hold curve and the direction. It is built with tangent continuity
        // only; without a tri-tangent fillet nothing is built.
        HevKrTriTangentFilletInputs inputs;
        inputs.surface1 = surface1;
        inputs.surface2 = surface2;
        inputs.surface3 = surface3;
        inputs.orientSurface1 = o1 < 0;
        inputs.orientSurface2 = o2 < 0;
        inputs.orientSurface3 = getBool(u"OrientSurface3");
        inputs.approxTolerance = approxTolerance;
        const HevKrRefPtr<HevKrConfig> config = GetConfig();
        const int before1 = c1, before2 = c2;
        HevKrRefPtr<HevKrTopObject> triTangentHold;
        const bool found = RunTriTangentFillet(config, GetJournal(), inputs, c1, c2,
                                               m_topOperator.Get(), triTangentHold);
        if (c1 != before1 || c2 != before2) {
            list->SetInt(HevKrWString(u"Continuity"), c1);
            list->SetInt(HevKrWString(u"Continuity2"), c2);
        }
        if (found) {
            hold1 = triTangentHold;
            haveHold1 = true;
        } else {
            skipped = true;
        }
    }
    if (!skipped && !(surface1 && (surface2 || commandType == 1) && GetJournal())) {
        skipped = true;
    }
    // Radii that are no lengths, tools out of order and tolerances that are
    // none would leave the topology operator on the settings of the previous
    // build: such a list is not built at all, and the designer is told why.
    const char* refusal = nullptr;
    if (!skipped && !HasValidRadiusSettings()) {
        refusal = "InvalidRadiusSettings";
    } else if (!skipped && !HasValidTolerances(*list)) {
        refusal = "InvalidToleranceSettings";
    }
    if (refusal != nullptr) {
        skipped = true;
    }

    HevKrRefPtr<HevKrTopObject> result;
    if (!skipped) {
        try {
            // 12. Sides and settings.
            const bool swapped = hold2 && !haveHold1 && surface2;
            const bool crossed = hold2 && !haveHold1 && !surface2;
            const double factor = getBool(u"FormMode") ? getDouble(u"FormFactor") : 1.0;
            const int chordalType = getInt(u"ChordalType");
            const bool chordalMode = getBool(u"ChordalMode");
            const bool chordalDirect = chordalMode && (chordalType == 0 || chordalType == 3);
            double r1 = getDouble(u"Radius") * (chordalDirect ? 1.0 : factor);
            double r2 = getDouble(u"Radius2") * (chordalDirect ? 1.0 : factor);
            const bool t1 = getBool(u"TrimOption");
            const bool t2 = getBool(u"TrimOption2");
            const bool separate = getBool(u"DisassembleResult") && !getBool(u"ModifyReferences");
            int orthogonal = getInt(u"OrthogonalMode");
            if (orthogonal == 1) {
                orthogonal = 3;
            }
            bool startActive = getInt(u"BoundaryMode") >= 0;
            int startMode = std::max(0, getInt(u"BoundaryMode"));
            bool startFree = !getBool(u"GeometricTrim");
            bool endActive = getInt(u"BoundaryMode2") >= 0;
            int endMode = std::max(0, getInt(u"BoundaryMode2"));
            bool endFree = !getBool(u"GeometricTrim2");
            if (begBoundary) {
                startActive = true;
                startMode = 0;
                startFree = false;
            }
            if (endBoundary) {
                endActive = true;
                endMode = 0;
                endFree = false;
            }
            double chordalRadius = getDouble(u"ChordalRadius");
            if (chordalMode && chordalType == 3) {
                chordalRadius *= factor;
            }
            const double segmentTolerance = getDouble(u"SegmentTolerance");
            const double ripTolerance = getBool(u"RipMode") ? segmentTolerance : std::min(segmentTolerance, 0.1);
            int segmentation = 0;
            bool createBezier = false;
            bool direct = false;
            GetSegmentationSettings(segmentation, createBezier, direct);

            // 13.
            if (!m_topOperator) {
                throw HevKrException();
            }
            HevKrTopFilletOperator* top = m_topOperator.Get();
            Krx3DPoint pick;
            bool havePick = false;
            if (!usePrevious) {
                HevKrRefPtr<HevKrTopObject> pointOnSupport = InputObject(u"PointOnSupport");
                if (auto* body = dynamic_cast<HevKrTopBody*>(pointOnSupport.Get())) {
                    Krx3DVector normal;
                    body->GetMidPoint(pick, normal);
                    havePick = true;
                } else if (getBool(u"FirstPickPositionSet")) {
                    HevKrRefPtr<HevKrParValue> value;
                    list->FindChildValue(HevKrWString(u"FilletFirstPickPosition"), value);
                    if (value && value->GetDoubles().size() >= 3) {
                        const std::vector<double>& at = value->GetDoubles();
                        pick = Krx3DPoint(at[0], at[1], at[2]);
                        havePick = true;
                    }
                }
            }

            // 14. Configuration; the same for the run that tells why a run
            // made nothing, with a support's side turned.
            std::vector<double> parameters;
            std::vector<double> values;
            int kindCode = 0;
            bool lawTaken = false;
            const int mode1 = getInt(u"Support1CreationMode");
            const int mode2 = getInt(u"Support2CreationMode");
            const Krx3DPoint* pickPoint = havePick ? &pick : nullptr;
            const double radiusRatio =
                factor != 0.0 ? getDouble(u"RadiusRatio") / factor : getDouble(u"RadiusRatio");
            auto configure = [&](HevKrTopFilletOperator& t, int side1, int side2, const HevKrRefPtr<HevKrJournal>& journal,
                                 const HevKrRefPtr<HevKrTopObject>& orientationReference, bool display) {
                if (havePick) {
                    t.SetPickPosition(pick);
                }
                t.SetCommandKind(commandType);
                t.SetSharpEdgeTolerance(getDouble(u"SharpEdgeTolerance"));
                if (swapped) {
                    t.SetSupportSurfaces(mode2, surface2, hold2, mode1, surface1, hold1, true, pickPoint);
                } else if (crossed) {
                    t.SetSupportSurfaces(mode1, surface1, hold2, mode2, surface2, hold1, true, pickPoint);
                } else {
                    t.SetSupportSurfaces(mode1, surface1, hold1, mode2, surface2, hold2, true, pickPoint);
                }
                t.SetJournal(journal);
                t.SetInput(spine);
                if (swapped || crossed) {
                    t.SetSupports(hold2, hold1);
                } else {
                    t.SetSupports(hold1, hold2);
                }
                // The law as the build's own operator places its tools on
                // the spine of these supports.
                if (!lawTaken) {
                    lawTaken = true;
                    GetRadiusLaw(parameters, values);
                    if (mode == 3 && !spine && std::fabs(r1 - r2) > 0.0 && !getBool(u"VariableFillet") &&
                        values.size() <= 2) {
                        // An update keeps a fillet that was not made variable
                        // at its first radius.
                        r2 = r1;
                        if (values.size() == 2) {
                            values[1] = values[0];
                        }
                    }
                    const bool holdLeads = swapped ? static_cast<bool>(hold2) : (haveHold1 || crossed);
                    kindCode = ComputeTypeCode(holdLeads, chordalMode, static_cast<bool>(spine), r1, r2, values);
                }
                t.SetDisplayOptions(display && getBool(u"DisplayNormals") ? 1 : 0,
                                    display && getBool(u"DisplayConflicts") ? 1 : 0);
                t.SetChordalType(chordalType);
                t.chordalRadius = chordalRadius;
                t.SetDomainOptions(getInt(u"DomainIndicator"), getBool(u"InternalBoundaryConditions") ? 1 : 0);
                if (swapped) {
                    t.SetContinuity(c2, c1, getInt(u"ArcMode"));
                    t.SetOrientationsAndKind(side2, side1, kindCode, getInt(u"ArcOrientationMode"), orthogonal, 2);
                    t.SetBoundaryConditions(endActive, endMode, endFree, startActive, startMode, startFree,
                                            getDouble(u"FilletDoubleValue2"));
                    t.SetTrimOptions(t2 ? 1 : 0, t1 ? 1 : 0, separate ? 1 : 0);
                } else {
                    t.SetContinuity(c1, c2, getInt(u"ArcMode"));
                    t.SetOrientationsAndKind(side1, side2, kindCode, getInt(u"ArcOrientationMode"), orthogonal, 2);
                    t.SetBoundaryConditions(startActive, startMode, startFree, endActive, endMode, endFree,
                                            getDouble(u"FilletDoubleValue2"));
                    t.SetTrimOptions(t1 ? 1 : 0, t2 ? 1 : 0, separate ? 1 : 0);
                }
                t.SetResultOrientation(getInt(u"GlobalResultOrientation"), orientationReference);
                t.SetRadii(r1, r2, radiusRatio, getInt(u"FilletRadiusLawType"));
                t.SetRadiusLaw(parameters, values);
                t.SetParameters(getInt(u"ApproxOrder"), getInt(u"OrderDefMode"), approxTolerance,
                                getDouble(u"SmoothingFactor"), getInt(u"Parametrisierung"), segmentTolerance,
                                getDouble(u"NewNormalTolerance"), getDouble(u"InitialAngleTolerance"),
                                getBool(u"ParamterCorrection") ? 1 : 0, ripTolerance, getInt(u"RipCollMode"),
                                getInt(u"DiscretizationLevel"), segmentation, createBezier ? 1 : 0, direct,
                                getInt(u"CurvatureFittingMode"), getInt(u"GlobalFitting"));
                t.SetTolerances(getDouble(u"AssembleToleranceFactor"), getDouble(u"PositionTolerance"), 0.01,
                                getDouble(u"ApproxCurvatureTolerance"));
                t.timeMeasurement = display && getBool(u"TimeMeasurement") ? 1 : 0;
                SetOvercrowningFromList(t);
                t.SetAdapters(adapters);
            };
            configure(*top, o1, o2, GetJournal(), m_orientationReference, true);

            // 15. The run.
            reachedRun = true;
            // A run that refuses posts its own reason (a corner not closed,
            // a join or a trim that failed); the feature then adds nothing.
            const HevKrRefPtr<HevKrErrorMessage> saidBefore = HevKrErrorMsgHandler::Instance()->GetLastMessage(3);
            const int queuedBefore = HevKrErrorMsgHandler::Instance()->GetMessageCount();
            top->Run(k);
            const HevKrRefPtr<HevKrErrorMessage> saidAfter = HevKrErrorMsgHandler::Instance()->GetLastMessage(3);
            runSaidWhy = saidAfter && saidAfter.Get() != saidBefore.Get();
            // That no ball rolls between the supports, or that a support is
            // missing, the run says; which side to turn, that the radius is
            // what is wrong, or that an edge fillet cannot be made, the
            // build tells better below, and its reason then replaces the
            // run's.
            const bool runSaidNoBall =
                runSaidWhy && (std::string(saidAfter->GetId()) == "FilletNoBallBetweenSupports" ||
                               std::string(saidAfter->GetId()) == "FilletRadiusTooLarge" ||
                               std::string(saidAfter->GetId()) == "FilletSupportMissing");
            // A missing support the build names by its own inputs.
            // An update reports a fillet it cannot rebuild as the build's
            // own internal error, as it reports missing inputs.
            const bool runSaidMissing =
                runSaidNoBall && (mode == 3 || std::string(saidAfter->GetId()) == "FilletSupportMissing");
            if (runSaidNoBall) {
                runSaidWhy = false;
            }
            top->GetAssembledResult(result);
            if (!result) {
                top->GetResult(result);
            }
            // A run that refused with its own reason said on its way what
            // it could not do before it gave up (an end it could not cut
            // before the corner it could not close): the reason is the
            // outcome, and it alone is said.
            if (!result && runSaidWhy) {
                DropWarningsQueuedSince(queuedBefore);
            }
            if (HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance()) {
                display->NotifyModified();
            }
            if (swapped && (k == 1 || k == 2)) {
                k = 3 - k;
            }
            // A result with a support left untrimmed that was to be trimmed
            // is part of a fillet: a support runs on through it. Nothing of
            // it is kept; the model stays as it was and one box says which
            // support could not be trimmed.
            if (result) {
                const bool hasSurface2 = static_cast<bool>(surface2);
                const bool allFail = t1 && t2 && hasSurface2 && k == 0;
                const bool support1Fails =
                    (t1 && !(t2 && hasSurface2) && (k == 0 || k == 2)) || (t1 && t2 && hasSurface2 && k == 2);
                const bool support2Fails = !allFail && !support1Fails && t2 && hasSurface2 && (k == 0 || k == 1);
                if (allFail || support1Fails || support2Fails) {
                    PostErrorMessage(allFail         ? "TrimmingSupportAllFails"
                                     : support1Fails ? "TrimmingSupport1Fails"
                                                     : "TrimmingSupport2Fails",
                                     kGroup, 3);
                    result.Reset();
                    runSaidWhy = true;
                }
            }
            // A pass of a run-all sequence that gives nothing ends the
            // sequence with the previous pass's result.
            const bool runGaveResult = static_cast<bool>(result);
            if (!result && inRunAll) {
                result = m_previousResult;
            }
            if (runGaveResult) {
                // 17. Boundary trims.
                if (begBoundary || endBoundary) {
                    HevKrRefPtr<HevKrTopObject> contact1;
                    HevKrRefPtr<HevKrTopObject> contact2;
                    top->GetSupports(contact1, contact2, false);
                    HevKrRefPtr<HevKrTopObject> support1;
                    HevKrRefPtr<HevKrTopObject> support2;
                    top->GetPreparedSupports(support1, support2);
                    const HevKrRefPtr<HevKrTopObject> limits[2] = {begBoundary, endBoundary};
                    for (int end = 0; end < 2; ++end) {
                        KrxMatPlane plane;
                        if (!limits[end] || !contact1 || !contact2 ||
                            !ComputeCutPlane(limits[end], end == 0, contact1, contact2, support1, support2, plane)) {
                            continue;
                        }
                        auto trim = HevKrMakeRef<HevKrTopTrimBodyAtPlane>(result.Get(), plane);
                        HevKrRefPtr<HevKrTopObject> trimmed;
                        if (trim->Execute()) {
                            trim->GetResult(trimmed);
                        }
                        // Unless the end keeps its geometric trim, the faces
                        // the plane cut become untrimmed surfaces again (the
                        // body before this cut tells which faces it cut).
                        HevKrRefPtr<HevKrTopBody> trimmedBody;
                        trimmedBody = trimmed;
                        if (trimmedBody && !getBool(end == 0 ? u"GeometricTrim" : u"GeometricTrim2")) {
                            HevKrRefPtr<HevKrTopBody> untrimmed;
                            untrimmed = result;
                            HevKrRefPtr<HevKrTopBody> rebuilt;
                            std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
                            ReplaceChangedFacesByUntrimmedSurfaces(trimmedBody, untrimmed, rebuilt, surfaces,
                                                                   GetConfig().Get(), GetJournal().Get(), true);
                            if (rebuilt) {
                                trimmed = HevKrRefPtr<HevKrTopObject>(rebuilt.Get());
                            }
                        }
                        if (trimmed) {
                            result = trimmed;
                        }
                    }
                }
                // 18.
                m_noTrim = !(t1 || (t2 && surface2));
                // 19. Statistics.
                double deviation = 0.0, angleDeviation = 0.0, curvatureDeviation = 0.0, internalNormal = 0.0;
                double minimumRadius = 1.2, maximumChord = 0.0, base1 = 0.0, base2 = 0.0;
                int faces = 0, segments = 0, controlPoints = 0, polygonsNotOk = 0, countG = 0, countH = 0;
                int violations = 0, patches = 0, twists = 0, domains = 0;
                top->GetResultStatistics(deviation, angleDeviation, curvatureDeviation, internalNormal,
                                         minimumRadius, maximumChord, faces, segments, controlPoints, polygonsNotOk,
                                         base1, base2, countG, countH, violations, patches, twists, domains);
                if (commandType == 1) {
                    domains = CountWires(result);
                }
                list->SetDouble(HevKrWString(u"ResultDeviation"), RoundToFiveDecimals(deviation));
                list->SetDouble(HevKrWString(u"ResultAngleDeviation"), angleDeviation);
                list->SetDouble(HevKrWString(u"ResultInternalNormalDeviation"), internalNormal);
                list->SetDouble(HevKrWString(u"ResultNormalDeviation"), std::max(angleDeviation, internalNormal));
                list->SetDouble(HevKrWString(u"ResultCurvatureDeviation"), curvatureDeviation);
                list->SetDouble(HevKrWString(u"ResultMinimumRadius"), minimumRadius);
                list->SetDouble(HevKrWString(u"ResultMaximumChord"), maximumChord);
                list->SetInt(HevKrWString(u"ResultSegments"), segments);
                list->SetInt(HevKrWString(u"ResultFaces"), faces);
                list->SetInt(HevKrWString(u"NumberOfInflectionsG"), countG);
                list->SetInt(HevKrWString(u"NumberOfInflectionsH"), countH);
                list->SetInt(HevKrWString(u"NumberOfMinimumRadiusViolations"), violations);
                list->SetInt(HevKrWString(u"ResultControlPoints"), controlPoints);
                list->SetDouble(HevKrWString(u"Base1NormalDeviation"), base1);
                list->SetDouble(HevKrWString(u"Base2NormalDeviation"), base2);
                if (getInt(u"GlobalResultOrientation") == 0 && top->GetResultOrientation() != 0) {
                    list->SetInt(HevKrWString(u"GlobalResultOrientation"), top->GetResultOrientation());
                }
                // 20. Messages.
                PostBuildMessages(mode, k, t1, t2, static_cast<bool>(surface2), c1, c2, getInt(u"ArcMode"),
                                  getDouble(u"NewNormalTolerance"), polygonsNotOk, patches, internalNormal,
                                  angleDeviation, twists, domains, getInt(u"NumberOfDomainsInResult"));
                list->SetInt(HevKrWString(u"NumberOfDomainsInResult"), domains);
                // 21.
                m_passCount = inRunAll ? m_passCount + 1 : 0;
                // 22.
                if (commandType == 0) {
                    // The faces of the supports' objects the fillet did not
                    // touch stay with the trimmed supports it joined.
                    if (k > 0 && !separate) {
                        result = WithUntouchedFaces(result);
                    }
                    SetResult(result);
                    UpdateTrimmedSupports(mode);
                    if (k > 0 && separate) {
                        top->GetResult(result);
                    }
                } else if (getBool(u"EdgeFilletRunAll")) {
                    m_runAll = true;
                    m_previousResult = result;
                    stopped = false;
                }
            }
            // 23.
            if (!result && runSaidWhy) {
                stopped = true;
            } else if (!result) {
                HevKrRefPtr<HevKrTopObject> second = surface2;
                HevKrRefPtr<HevKrTopObject> prepared1;
                HevKrRefPtr<HevKrTopObject> prepared2;
                top->GetPreparedSupports(prepared1, prepared2);
                if (prepared2) {
                    second = prepared2;
                }
                // A radius no ball rolls with between the supports is no
                // internal error: that fillet cannot be made.
                const char* cause = second && !top->ballNotClear ? "InternalError" : "EdgeFilletNotPossible";
                if (second && !top->ballNotClear && commandType == 0 && !inRunAll) {
                    // Supports that exist and meet, and still no fillet: a
                    // ball may fit with a support's side turned, and then the
                    // designer is told which side to turn. The run that
                    // tells it is another operator's, so that this one keeps
                    // what its own run left.
                    auto sideFits = [&](int side1, int side2, double radiusScale = 1.0) {
                        HevKrRefPtr<HevKrTopFilletOperator> probe = CreateTopFilletOperator(GetConfig());
                        if (!probe) {
                            return false;
                        }
                        configure(*probe, side1, side2, HevKrMakeRef<HevKrJournal>(), HevKrRefPtr<HevKrTopObject>(),
                                  false);
                        if (radiusScale != 1.0) {
                            std::vector<double> scaled = values;
                            for (double& v : scaled) {
                                v *= radiusScale;
                            }
                            probe->SetRadii(r1 * radiusScale, r2 * radiusScale, radiusRatio,
                                            getInt(u"FilletRadiusLawType"));
                            probe->SetRadiusLaw(parameters, scaled);
                        }
                        int trimmed = 0;
                        HevKrRefPtr<HevKrTopObject> made;
                        probe->Run(trimmed);
                        probe->GetResult(made);
                        return static_cast<bool>(made);
                    };
                    std::vector<HevKrRefPtr<HevKrErrorMessage>> said;
                    HevKrErrorMsgHandler::Instance()->CollectMessages(0, said);
                    const std::string before = cause;
                    if (sideFits(o1, -o2)) {
                        cause = "NoBallOnTheSidesTurnSupport2";
                    } else if (sideFits(-o1, o2)) {
                        cause = "NoBallOnTheSidesTurnSupport1";
                    } else if (!chordalDirect && r1 > 0.0) {
                        // A ball far smaller than the radius asked and than
                        // the supports (a tenth of the one, a fiftieth of the
                        // smaller one's box) rolls between them on these
                        // sides: the radius is what is wrong, not the
                        // supports.
                        double small = 0.1 * r1;
                        for (const HevKrRefPtr<HevKrTopObject>& support : {surface1, second}) {
                            Krx3DBox box;
                            if (support) support->GetBoundingBox(box);
                            if (box.IsEmpty()) continue;
                            Krx3DPoint lo, hi;
                            box.GetMin(lo);
                            box.GetMax(hi);
                            small = std::min(small, 0.02 * std::sqrt(lo.SquaredDistanceTo(hi)));
                        }
                        if (small > 0.0 && sideFits(o1, o2, small / r1)) {
                            cause = "RadiusTooLargeForSupports";
                        }
                    }
                    // A cause the probes found replaces the run's own.
                    const bool probed = before != cause;
                    HevKrErrorMsgHandler::Instance()->ClearMessages();
                    for (const HevKrRefPtr<HevKrErrorMessage>& message : said) {
                        if ((probed || runSaidMissing) && runSaidNoBall && message.Get() == saidAfter.Get()) continue;
                        HevKrErrorMsgHandler::Instance()->AddMessage(message);
                    }
                    if (runSaidNoBall && !probed && !runSaidMissing) cause = nullptr;
                } else if (runSaidNoBall && commandType == 0 && !runSaidMissing) {
                    cause = nullptr;
                } else if (runSaidNoBall) {
                    // An edge fillet's supports come from its edges: that no
                    // fillet can be made along them says more than the run's
                    // reason, which it replaces; so does a missing input.
                    std::vector<HevKrRefPtr<HevKrErrorMessage>> said;
                    HevKrErrorMsgHandler::Instance()->CollectMessages(0, said);
                    HevKrErrorMsgHandler::Instance()->ClearMessages();
                    for (const HevKrRefPtr<HevKrErrorMessage>& message : said) {
                        if (message.Get() != saidAfter.Get()) HevKrErrorMsgHandler::Instance()->AddMessage(message);
                    }
                }
                if (cause != nullptr) PostErrorMessage(cause, kGroup, 3);
                stopped = true;
            }
            list->ClearChanged();
        } catch (const HevKrException&) {
            result.Reset();
            stopped = true;
        }
    }
    if (refusal != nullptr) {
        PostErrorMessage(refusal, kGroup, 3);
    } else if (skipped && mode == 3) {
        PostErrorMessage("InternalError", kGroup, 3);
    }
    SetResult(result);
    if (result && result->IsValid()) {
        if (getBool(u"CreateFilletCurve1") || getBool(u"CreateFilletCurve2")) {
            HevKrRefPtr<HevKrTopObject> contact1;
            HevKrRefPtr<HevKrTopObject> contact2;
            if (m_topOperator) {
                m_topOperator->GetSupports(contact1, contact2, true);
            }
            SetResult(getBool(u"CreateFilletCurve1") ? contact1 : contact2);
        } else if (commandType == 0) {
            UpdateTraceCurves();
        }
        UpdateApproxOrder();
        code = GetResult() ? 0 : 3;
    }
    if (mode <= 2) {
        list->SetInt(HevKrWString(u"ResultTrimDone"), reachedRun ? k : 0);
    }
    trimOutcome = k;
    return code;
}
