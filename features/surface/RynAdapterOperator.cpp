/*
 * Runs the build of the adapter feature from a named parameter list and writes the outcome back
 * into the same list. Names are the link between the steps: the template defines them, and later
 * steps look the entries up by the same strings. A build makes a topology operator if none is held
 * yet, loads it with inputs and settings, runs it, then takes over its body, trim states and
 * figures. Those figures decide which messages are posted, and the state of the result cell
 * decides the return code. The topology operator is kept between builds until CreateTopOperator
 * replaces it.
 */
#include "features/surface/RynAdapterOperator.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrException.h"
#include "framework/HevKrParValue.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "model/features/HevKrParFactory.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "operators/segments/HevKrTopAdapterOperator210.h"
#include "topology/HevKrJournal.h"

#include <cstdint>

namespace {

// Goes with the message key into the PostErrorMessage calls of this file, so the keys used below
// belong to this one group.
constexpr const char* kAdapterMessages = "RynAdapterDialogWnd";
// Half a degree: a larger normal deviation is a failed normal transition.
constexpr double kNormalTransitionLimit = 0.00872664626;

}  // namespace

RynAdapterOperator::RynAdapterOperator() = default;

RynAdapterOperator::~RynAdapterOperator() = default;

// CreateParameterList uses this same string as the template key, so a change here also changes
// which template the list is made from.
HevKrWString RynAdapterOperator::GetFeatureType() const { return HevKrWString(u"HevKrAdapter"); }

// Static, so that it can be handed over as a plain callback without an operator object. The
// strings are the only tie to the code that reads the values: renaming one here without its
// GetBool, GetInt, GetDouble or Find call elsewhere breaks the lookup.
void RynAdapterOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    // Roles: 1 input, 2 result, 0 state. Every default is also the reset
    // default; "enabled" false creates the entry disabled, "marked" gives it
    // the marked level.
    constexpr int kInput = 1;
    constexpr int kResult = 2;
    constexpr int kState = 0;
    auto input = [&](const char16_t* name) { f.AddFeatureInput(list, name, kInput, false, false, false, true); };
    // The last two arguments default to enabled and unmarked, so only entries that differ from
    // that spell them out.
    auto integer = [&](const char16_t* name, int role, int value, bool enabled = true, bool marked = false) {
        f.AddIntParameter(list, name, role, value, 0, enabled, marked, true);
    };
    auto boolean = [&](const char16_t* name, int role, bool value, bool enabled = true, bool marked = false) {
        f.AddBoolParameter(list, name, role, value, 0, enabled, marked, true);
    };
    auto dbl = [&](const char16_t* name, int role, double value) {
        f.AddDoubleParameter(list, name, role, value, 0, true, false, true);
    };
    // "Fillets" and "Supports" are the two inputs whose visibility PrepareTrim and ApplyTrim
    // handle. The build itself takes its geometry from the two data arrays further down.
    input(u"Fillets");
    input(u"Supports");
    input(u"FilletCurves");
    input(u"SupportCurves");
    integer(u"CurrentSupport", kState, 0);
    integer(u"CurrentFillet", kState, 0);
    integer(u"ContinuityToSupports", kInput, 2);
    integer(u"ContinuityToFillets", kInput, 2);
    boolean(u"TrimSupports", kInput, false);
    boolean(u"TrimFillets", kInput, false);
    boolean(u"GlobalTrim", kInput, false);
    boolean(u"CreateFillSurface", kInput, true);
    integer(u"FillMode", kInput, 1);
    integer(u"OrderDefMode", kInput, 1);
    dbl(u"NormalProblemTolerance", kInput, 0.0872664626);
    dbl(u"InitialAngleTolerance", kInput, 0.001745329252);
    dbl(u"AssembleToleranceFactor", kInput, 2.0);
    dbl(u"PositionTolerance", kInput, 0.5);
    // The same number as kNormalTransitionLimit but independent of it: editing this parameter does
    // not move the limit that PostRunMessages tests against.
    dbl(u"TangentTolerance", kInput, 0.00872664626);
    dbl(u"SnappingTolerance", kInput, 0.05);
    dbl(u"CurvatureTolerance", kInput, 0.1);
    dbl(u"G3Tolerance", kInput, 0.1);
    // Acts as the switch for "DeltaCenter4SideBlend": while it is false, SetupTopOperator passes
    // 0.0 instead of the stored delta.
    boolean(u"AdapterBoolValue", kInput, false);
    integer(u"AdapterIntValue", kInput, 0);
    dbl(u"AdapterDoubleValue", kInput, 0.1);
    integer(u"NumberOfBoundaryCurves", kResult, 4, true, true);
    integer(u"ResultSegmentsU", kResult, 0, false, true);
    integer(u"ResultSegmentsV", kResult, 0, false, true);
    dbl(u"ResultDeviation", kResult, 0.0);
    dbl(u"ResultNormalDeviation", kResult, 0.0);
    dbl(u"ResultMinimumRadius", kResult, 0.0);
    // Execute sets this from the fill status: true only for status 0.
    boolean(u"ResultFillDone", kState, false);
    boolean(u"ImplicitSupportSelection", kState, true);
    boolean(u"BlendCurvesG2", kInput, true);
    // The spelling is part of the key. SetupTopOperator reads exactly this name, so correcting it
    // in one place alone would cut the connection.
    boolean(u"ParamterCorrection", kState, true);
    boolean(u"TimeMeasurement", kState, false);
    boolean(u"DisplayNormals", kState, false);
    boolean(u"DisplayConflicts", kState, false);
    integer(u"NumberOfBoundaries", kResult, 0);
    integer(u"ResultFaces", kResult, 0);
    dbl(u"ResultAngleDeviation", kResult, 0.0);
    integer(u"ResultControlPoints", kResult, 0);
    dbl(u"InternalPointDeviation", kResult, 0.0);
    dbl(u"InnerWeights4SideBlend", kResult, 10.0);
    dbl(u"DeltaCenter4SideBlend", kState, 0.0);
    f.AddApproximation(list, kInput, false);
    // The element count of this array decides whether a build can run at all, see
    // HasRequiredInputs and Execute.
    f.AddAdapterFilletArray(list, u"FilletDataArray", kInput);
    f.AddAdapterSupportArray(list, u"SupportDataArray", kInput);
    f.AddTextListParameter(list, u"FilletInfoList", kState);
    f.AddTextListParameter(list, u"SupportInfoList", kState);
    // Both Bezier entries start out disabled, yet SetTopFillOptions reads them regardless, so
    // their defaults reach the topology operator.
    boolean(u"ForceBezier", kInput, false, false, true);
    integer(u"BezierMode", kInput, 1, false, true);
}

void RynAdapterOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

// The type is tested before the cast, so an entry of that name but of another class gives null,
// just like a missing one. The pointer carries no ownership: the local reference ends with this
// method, and the array lives on only as long as the list holds it.
HevKrParArray* RynAdapterOperator::FindArray(const char16_t* name) const {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrParBase> child;
    list->FindChild(HevKrWString(name), child);
    return child && HevKrIsA<HevKrParArray>(child.Get()) ? static_cast<HevKrParArray*>(child.Get()) : nullptr;
}

// Same lookup and same ownership rule as FindArray, for entries that are feature inputs.
HevKrFeatureInput* RynAdapterOperator::FindListInput(const char16_t* name) const {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrParBase> child;
    list->FindChild(HevKrWString(name), child);
    return child && HevKrIsA<HevKrFeatureInput>(child.Get()) ? static_cast<HevKrFeatureInput*>(child.Get())
                                                              : nullptr;
}

// Counts the elements without resolving them: two entries pass even if their surfaces are gone,
// which only CollectElements finds out. One entry or a missing array gives false.
bool RynAdapterOperator::HasRequiredInputs() {
    const HevKrParArray* fillets = FindArray(u"FilletDataArray");
    return fillets != nullptr && fillets->GetCount() > 1;
}

// Virtual, so a derived class can supply another topology operator while CreateTopOperator keeps
// doing the configuring. The reference may stay empty; the caller tests for that.
void RynAdapterOperator::MakeTopOperator(HevKrRefPtr<HevKrTopAdapterOperator>& out) {
    CreateTopAdapterOperator(out, GetConfig().Get());
}

void RynAdapterOperator::SetTopTolerances() {
    const HevKrParList* list = GetParameterList();
    // A cast of a null pointer gives null, so this may stand before the test of m_topOperator.
    auto* revision = dynamic_cast<HevKrTopAdapterOperator210*>(m_topOperator.Get());
    if (list == nullptr || !m_topOperator) {
        return;
    }
    auto get = [&](const char16_t* name) { return list->GetDouble(HevKrWString(name)); };
    const double assemble = get(u"AssembleToleranceFactor");
    const double position = get(u"PositionTolerance");
    const double tangent = get(u"TangentTolerance");
    const double snapping = get(u"SnappingTolerance");
    const double curvature = get(u"CurvatureTolerance");
    const double g3 = get(u"G3Tolerance");
    // Only the 210 operator takes the tangent, curvature and G3 tolerances; for another one these
    // three values are read but not passed on. In both calls snapping comes before position,
    // unlike the order in which they are read.
    if (revision != nullptr) {
        revision->SetTolerances(assemble, snapping, position, tangent, curvature, g3);
    } else {
        m_topOperator->SetTolerances(assemble, snapping, position);
    }
}

void RynAdapterOperator::SetTopFillOptions() {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr || !m_topOperator) {
        return;
    }
    // The first argument is the negation of the parameter: a wanted fill surface is passed as
    // false. The last one turns the mode number into a flag, so "BezierMode" 1 gives true and
    // other values give false.
    m_topOperator->SetFillOptions(!list->GetBool(HevKrWString(u"CreateFillSurface")),
                                  list->GetBool(HevKrWString(u"BlendCurvesG2")),
                                  list->GetBool(HevKrWString(u"ForceBezier")),
                                  list->GetInt(HevKrWString(u"BezierMode")) == 1);
}

bool RynAdapterOperator::CreateTopOperator() {
    // A fresh operator for every call: the previous one (and what it holds
    // of an earlier run) is released.
    HevKrRefPtr<HevKrTopAdapterOperator> made;
    MakeTopOperator(made);
    // The member must be set before the journals and tolerances, because SetTopTolerances works on
    // the member. If nothing was made, the former operator is released all the same and the member
    // is null.
    m_topOperator = made;
    if (!m_topOperator) {
        return false;
    }
    m_topOperator->SetJournals(GetJournal().Get(), m_adapterJournal.Get());
    SetTopTolerances();
    return true;
}

bool RynAdapterOperator::OnConfigUpgrade(int /*first*/) { return true; }

// Answers true at the first input with a pending change and does not ask the second one then.
// Without a parameter list the global trim counts as off.
bool RynAdapterOperator::PrepareTrim() {
    const HevKrParList* list = GetParameterList();
    const bool globalTrim = list != nullptr && list->GetBool(HevKrWString(u"GlobalTrim"));
    for (const char16_t* name : {u"Fillets", u"Supports"}) {
        if (HasPendingVisibilityChange(FindListInput(name), globalTrim)) {
            return true;
        }
    }
    return false;
}

// The option is ignored; the state comes from "GlobalTrim" alone. Since the flag is passed on in
// both states, switching it off also reverts the highlighting. An input that is not found is
// skipped.
void RynAdapterOperator::ApplyTrim(int /*option*/) {
    const HevKrParList* list = GetParameterList();
    const bool globalTrim = list != nullptr && list->GetBool(HevKrWString(u"GlobalTrim"));
    for (const char16_t* name : {u"Fillets", u"Supports"}) {
        if (HevKrFeatureInput* input = FindListInput(name)) {
            input->SetHighlighted(globalTrim, false);
            ApplyInputVisibility(input);
        }
    }
}

void RynAdapterOperator::PostRunMessages(int mode, bool trimming, int trimmedSupports, int supportStates,
                                         int trimmedFillets, int filletElements, int badPolygons, int violations,
                                         double normalDeviation, int fillStatus, int conflicts, double fillDeviation) {
    const HevKrParList* list = GetParameterList();
    const bool fillRequested = list != nullptr && list->GetBool(HevKrWString(u"CreateFillSurface"));
    // The update and the final build report only what leaves the adapter
    // unusable, and that as an error.
    const bool strict = mode == 2 || mode == 3;
    // The level handed to PostErrorMessage for real failures: 3 in modes 2 and 3, otherwise 2.
    // Messages guarded by !strict use a plain 2, since they do not occur in the strict modes.
    const int failure = strict ? 3 : 2;
    if (!strict && badPolygons > 0) {
        PostErrorMessage("NotAllControlPolygonsOK", kAdapterMessages, 2);
    }
    // Not every support, or (without support states) not every fillet,
    // could be trimmed.
    const bool supportsShort = supportStates > 0 && trimmedSupports < supportStates;
    // Fillets are judged only when there are no support states. With 4 support states and 3
    // trimmed the message comes from the supports; with no support states, 3 fillets and 2 trimmed
    // it comes from the fillets. With 4 of 4 supports trimmed, an untrimmed fillet posts nothing.
    const bool filletsShort = supportStates == 0 && filletElements > 0 && trimmedFillets < filletElements;
    if (!strict && trimming && (supportsShort || filletsShort)) {
        PostErrorMessage("TrimmingSupportFails", kAdapterMessages, 2);
    }
    if (!strict && violations > 0) {
        PostErrorMessage("DistanceToSupportViolated", kAdapterMessages, 2);
    }
    if (!strict && normalDeviation > kNormalTransitionLimit) {
        PostErrorMessage("NormalTransitionFailed", kAdapterMessages, 2);
    }
    if (fillRequested) {
        // A positive status posts this general message and then a specific one: status 1 adds the
        // four-sides message, 2 the open boundaries, 3 or more the internal error. A negative
        // status is no failure and gives only a notice, which strict modes drop.
        if (fillStatus > 0) {
            PostErrorMessage("GeneralFillFailed", kAdapterMessages, failure);
        }
        if (!strict && fillStatus < 0) {
            PostErrorMessage("GeneralFillCreated", kAdapterMessages, 2);
        }
        // A fill made that lies farther from its boundary curves than the
        // approximation tolerance is kept, and said to miss them.
        const double approx = list != nullptr ? list->GetDouble(HevKrWString(u"ApproxTolerance")) : 0.0;
        // Needs a tolerance above zero, so a missing or zero one switches the test off. With a
        // tolerance of 0.01, a deviation of 0.02 posts the message and 0.01 does not.
        if (!strict && fillStatus == 0 && approx > 0.0 && fillDeviation > approx) {
            PostErrorMessage("FillMissesBoundaries", kAdapterMessages, 2);
        }
        if (fillStatus == 1) {
            PostErrorMessage("FillNeedsFourSides", kAdapterMessages, failure);
        }
        if (fillStatus == 2) {
            PostErrorMessage("NotClosedBoundaries", kAdapterMessages, failure);
        }
        if (fillStatus > 2) {
            PostErrorMessage("InternalErrorNoFillCreated", kAdapterMessages, failure);
        }
    }
    // Stands outside the fill block, so it is also posted when no fill was asked for. A single
    // conflict is let through; two or more are reported.
    if (conflicts > 1) {
        PostErrorMessage("CheckOrientations", kAdapterMessages, failure);
    }
}

int RynAdapterOperator::Execute(int mode) {
    HevKrParList* list = GetParameterList();
    // Comes before the checks for inputs, so the temporary data is cleared even if the build then
    // cannot run.
    if (HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance()) {
        display->Clear(true, false);
    }
    HevKrParArray* supportArray = FindArray(u"SupportDataArray");
    HevKrParArray* filletArray = FindArray(u"FilletDataArray");
    const int supportCount = supportArray != nullptr ? supportArray->GetCount() : 0;
    const int filletCount = filletArray != nullptr ? filletArray->GetCount() : 0;
    // Starts as failure and turns to 0 only at the very end. In the same way fillStatus starts at
    // 1, so a build that does not run stores "ResultFillDone" as false.
    int code = 3;
    int boundaryCount = 0;
    int fillStatus = 1;

    // Without a fillet element or a journal nothing can be built. The
    // earlier result stays in the cell, but it no longer follows the
    // inputs, so the build does not report success.
    bool ran = false;
    // Needed beside ran: in this case the cell may still hold a valid earlier body, and the test
    // at the end would otherwise take it for success.
    bool inputsGone = false;
    if (list != nullptr && filletCount > 0 && GetJournal()) {
        // An operator from an earlier call is used again, so the settings that may have changed
        // since are handed over anew below.
        if (!m_topOperator) {
            CreateTopOperator();
        }
        if (m_topOperator) {
            ran = true;
            try {
                HevKrTopAdapterOperator* top = m_topOperator.Get();
                auto getBool = [&](const char16_t* name) { return list->GetBool(HevKrWString(name)); };
                const bool globalTrim = getBool(u"GlobalTrim");
                top->SetGlobalTrim(globalTrim);
                // False means that some input or element is missing. Only mode 3 stops for that;
                // the other modes run with whatever was resolved.
                const bool setUp = SetupTopOperator(true, 1);
                bool runIt = true;
                if (mode == 3) {
                    if (setUp) {
                        // Has to follow SetupTopOperator, which hands over elements carrying the
                        // stored trim values; the recomputed ones then replace those.
                        RefreshTrimParameters();
                    } else {
                        // An input of the stored feature no longer
                        // resolves: the earlier result stays, but it no
                        // longer follows the inputs.
                        runIt = false;
                        inputsGone = true;
                    }
                }
                unsigned char notImplemented = 0;
                if (runIt) {
                    top->SetDisplayFlags(getBool(u"DisplayNormals") ? 1 : 0, getBool(u"DisplayConflicts") ? 1 : 0);
                    // A reused operator got its journals when it was made, and GetJournal may
                    // answer another one by now.
                    top->SetJournals(GetJournal().Get(), m_adapterJournal.Get());
                    const bool noFill = !getBool(u"CreateFillSurface");
                    SetTopFillOptions();
                    top->Run(notImplemented);
                    std::vector<int> filletStates;
                    std::vector<int> supportStates;
                    // Replaces the cell even when the run gave nothing, so a failed run drops the
                    // earlier result. Only the path with runIt false keeps it.
                    SetResult(top->GetResult(&filletStates, &supportStates));
                    if (GetResult()) {
                        // Trim states count only if the global trim is on or no fill is made. With
                        // the template defaults (global trim off, fill on) this is false, so the
                        // trim flags of the elements are stored as false whatever the operator
                        // reports.
                        const bool trimming = globalTrim || noFill;
                        int trimmedFillets = 0;
                        for (int i = 0; i < filletCount; ++i) {
                            // The state list may be shorter than the array: with 3 elements and
                            // the states 1, 1 the third one is stored as not trimmed and the count
                            // is 2.
                            const bool trimmed = i < static_cast<int>(filletStates.size()) && trimming &&
                                                 filletStates[static_cast<std::size_t>(i)] == 1;
                            trimmedFillets += trimmed ? 1 : 0;
                            HevKrRefPtr<HevKrParList> element;
                            if (filletArray->GetElement(i, element) && element) {
                                element->SetBool(HevKrWString(u"AdapterFilletTrimDone"), trimmed);
                            }
                        }
                        int trimmedSupports = 0;
                        // Runs over the states, not over the array: a state beyond the last
                        // support still counts as trimmed but has no element to store it in.
                        for (std::size_t i = 0; i < supportStates.size(); ++i) {
                            const bool trimmed = supportStates[i] == 1 && trimming;
                            trimmedSupports += trimmed ? 1 : 0;
                            HevKrRefPtr<HevKrParList> element;
                            if (static_cast<int>(i) < supportCount &&
                                supportArray->GetElement(static_cast<int>(i), element) && element) {
                                element->SetBool(HevKrWString(u"AdapterSuppTrimDone"), trimmed);
                            }
                        }
                        double deviation = 0.0, angleDeviation = 0.0, normalDeviation = 0.0, internal = 0.0;
                        int faces = 0, segmentsU = 0, segmentsV = 0, controlPoints = 0, badPolygons = 0;
                        int conflicts = 0, violations = 0;
                        // boundaryCount and fillStatus are declared outside this block because
                        // they are stored in the list after the run.
                        top->GetStatistics(deviation, angleDeviation, normalDeviation, faces, segmentsU, segmentsV,
                                           controlPoints, badPolygons, conflicts, internal, violations,
                                           boundaryCount, fillStatus);
                        // Five decimals, as the dialog shows it.
                        const double rounded =
                            static_cast<double>(static_cast<std::int32_t>(deviation * 100000.0 + 0.5)) / 100000.0;
                        // Adding 0.5 before the cut to an integer rounds to the nearest step:
                        // 0.123456 becomes 12345.6, then 12346.1, is cut to 12346 and stored as
                        // 0.12346. PostRunMessages gets the unrounded deviation.
                        list->SetDouble(HevKrWString(u"ResultDeviation"), rounded);
                        list->SetDouble(HevKrWString(u"ResultAngleDeviation"), angleDeviation);
                        list->SetDouble(HevKrWString(u"ResultNormalDeviation"), normalDeviation);
                        list->SetInt(HevKrWString(u"ResultSegmentsU"), segmentsU);
                        list->SetInt(HevKrWString(u"ResultSegmentsV"), segmentsV);
                        list->SetInt(HevKrWString(u"ResultFaces"), faces);
                        list->SetInt(HevKrWString(u"ResultControlPoints"), controlPoints);
                        list->SetDouble(HevKrWString(u"InternalPointDeviation"), internal);
                        PostRunMessages(mode, trimming, trimmedSupports, static_cast<int>(supportStates.size()),
                                        trimmedFillets, filletCount, badPolygons, violations, normalDeviation,
                                        fillStatus, conflicts, deviation);
                    }
                }
                if (!GetResult()) {
                    // The order sets the priority: missing inputs are named first, even if the run
                    // also raised notImplemented, and the internal error is left for the case
                    // where neither explains the empty result.
                    if (!setUp) {
                        PostErrorMessage("InconsistentData", kAdapterMessages, 3);
                    } else if (notImplemented != 0) {
                        PostErrorMessage("NotImplemented", kAdapterMessages, 3);
                    } else {
                        PostErrorMessage("InternalError", kAdapterMessages, 3);
                    }
                } else if (!setUp && !runIt) {
                    // The earlier result is kept; the update still tells
                    // that the stored inputs are gone.
                    PostErrorMessage("InconsistentData", kAdapterMessages, 3);
                }
                // Comes after the figures above are written, so those writes are covered too. An
                // exception skips it, and the change marks stay.
                list->ClearChanged();
            } catch (const HevKrException&) {
                // Unlike lost inputs in mode 3, an exception empties the cell, so the test below
                // finds no result and the code stays 3.
                SetResult(HevKrRefPtr<HevKrTopObject>());
            }
        }
    }
    if (ran && !inputsGone) {
        const HevKrRefPtr<HevKrTopObject>& result = GetResult();
        if (result && result->IsValid()) {
            code = 0;
        }
    }
    // Mode 3 leaves these two entries as stored. In modes 0 to 2 they are written even when
    // nothing ran, and then read 0 boundaries and no fill.
    if (list != nullptr && mode >= 0 && mode <= 2) {
        list->SetInt(HevKrWString(u"NumberOfBoundaries"), boundaryCount);
        list->SetBool(HevKrWString(u"ResultFillDone"), fillStatus == 0);
    }
    return code;
}
