#include "model/document/HevKrTransaction.h"

#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrParArrayPairs.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrFeatureRep.h"
#include "model/parameters/HevKrParArray.h"

namespace {

// The process-wide transaction number counter.
int g_nextTan = 1;

// Interaction settings of the surface modelling commands that an undo or
// redo inside the command leaves as the user last set them.
const char16_t* const kSurfaceKeptNames[] = {
    u"CtrlPtMeshFixAreaEnabled",
    u"NurbsBezierModelling",
    u"NurbsPointModelling",
    u"NurbsAngleLawModelling",
    u"CtrlPtMeshGlobal",
    u"MatchMultiple",
    u"TransformationEnabled",
    u"SmoothEdgeCondition",
    u"SmoothExactEdgeCondition",
    u"SmoothTolerance",
    u"SmoothRemoveKnots",
    u"SmoothDecreaseOrder",
    u"SmoothMinOrderU",
    u"ConvertNURBS",
    u"ConvertTolerance",
    u"ConvertMaxOrder",
    u"ConvertOrderU",
    u"ConvertOrderV",
    u"UntrimMode",
    u"UntrimModeUISwitch",
    u"UntrimExtBoundaryMode",
    u"UntrimGlobalSwitch",
    u"ManualFullTreeUpdate",
    u"ManualFullTreeUpdateCheck",
    u"ManualFullTreeUpdateCombo",
    u"ManualFullTreeUpdateCheckForConstrModeling",
    u"ManualMatchUpdate",
    u"CtrlPtCreateCommand",
    u"CtrlPtCreateLength",
    u"CtrlPtCreateAngle",
    u"CtrlPtCreateContinuity",
    u"CtrlPtCreateRadius",
    u"CtrlPtCreateMaxOrder",
};

const char16_t* const kSurfaceKeptMatching[] = {
    u"MatchContinuity",     u"MatchMaxContinuity",      u"MatchEdgeContinuity1",  u"MatchEdgeContinuity2",
    u"MatchPartly",         u"MatchBlendOption",        u"MatchBlendOptionFix",   u"MatchBlendOptionLaw",
    u"MatchPropagate",      u"MatchEdges",              u"MatchEdgeMode1",        u"MatchEdgeMode2",
    u"MatchExact",          u"MatchExactAlignment",     u"MatchExactLength",      u"MatchInside",
    u"MatchDirection",      u"MatchDirectionPar",       u"MatchInsideExtrapol",   u"MatchToleranceSwitch",
    u"MatchToleranceMode",  u"MatchIncOrderL",          u"MatchIncOrderQ",        u"MatchToBasicSurface",
    u"MatchIndividual",     u"MatchPlaneMatching",      u"MatchPlaneMatchingAngle", u"MatchBoth",
    u"MatchBothOptions",    u"MatchGap",                u"MatchGapOptions",       u"MatchGapPositions",
    u"MatchGapLength",
};

const char16_t* const kCurveKeptNames[] = {
    u"CtrlPtPolyFixAreaEnabled",
    u"NurbsBezierModelling",
    u"NurbsPointModelling",
    u"NurbsAngleLawModelling",
    u"NurbsMonotoneModelling",
    u"CtrlPtPolyGlobal",
    u"SmoothEdgeCondition",
    u"SmoothExactEdgeCondition",
    u"SmoothTolerance",
    u"SmoothRemoveKnots",
    u"SmoothDecreaseOrder",
    u"SmoothMinOrderU",
    u"ConvertNURBS",
    u"ConvertTolerance",
    u"ConvertMaxOrder",
    u"ConvertOrderU",
    u"ManualFullTreeUpdate",
    u"ManualFullTreeUpdateCheck",
    u"ManualFullTreeUpdateCombo",
    u"ManualFullTreeUpdateCheckForConstrModeling",
    u"ManualMatchUpdate",
};

const char16_t* const kCurveKeptMatching[] = {
    u"CrvMatchContinuity",  u"CrvMatchBlendOption",    u"CrvMatchBlendOptionFix", u"CrvMatchBlendOptionLaw",
    u"CrvMatchBiDirectional", u"CrvMatchIndividual",   u"CrvMatchInside",
};

// Which kept-name table applies to a feature type.
enum class KeptTable { None, Surface, Curve };

KeptTable KeptTableOf(const HevKrWString& type) {
    if (type == u"HevKrXModelingCmd" || type == u"HevKrXJoinModelingCmd" || type == u"HevKrXDesign") {
        return KeptTable::Surface;
    }
    if (type == u"HevKrCrvDesign" || type == u"HevKrCrvModelingCmd") {
        return KeptTable::Curve;
    }
    return KeptTable::None;
}

// The same parameter, found by the deep search, takes the kept value.
void KeepValue(const HevKrParList& kept, const HevKrParList& current, const HevKrWString& name) {
    HevKrRefPtr<HevKrParBase> from;
    HevKrRefPtr<HevKrParBase> to;
    kept.FindParameter(name, from, -1);
    current.FindParameter(name, to, -1);
    if (from && to && from != to) {
        to->AssignFrom(from.Get());
    }
}

// Element k of the kept array gives the listed values to element k of the
// current array, for as many elements as both have.
template <std::size_t N>
void KeepArrayElements(const HevKrParList& kept, const HevKrParList& current, const HevKrWString& arrayName,
                       const char16_t* const (&names)[N]) {
    HevKrForEachParArrayElementPair(kept, current, arrayName,
                                    [&names](const HevKrParList& source, const HevKrParList& target) {
                                        for (const char16_t* name : names) {
                                            KeepValue(source, target, HevKrWString(name));
                                        }
                                    });
}

// The fix-rows (surfaces) or fix-ends (curves) vector keeps its leading
// entries (4 rows, 2 ends) from the kept copy.
void KeepLeadingInts(const HevKrParList& kept, const HevKrParList& current, const HevKrWString& name, int count) {
    HevKrRefPtr<HevKrParValue> from;
    HevKrRefPtr<HevKrParValue> to;
    kept.FindValue(name, from, -1);
    current.FindValue(name, to, -1);
    if (!from || !to || from == to) {
        return;
    }
    if (from->GetKind() != HevKrParKindInts || to->GetKind() != HevKrParKindInts) {
        to->AssignFrom(from.Get());
        return;
    }
    std::vector<std::int32_t> values = to->GetInts();
    const std::vector<std::int32_t>& keptValues = from->GetInts();
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        const std::size_t index = static_cast<std::size_t>(i);
        if (index < keptValues.size() && index < values.size() && values[index] != keptValues[index]) {
            values[index] = keptValues[index];
            changed = true;
        }
    }
    if (changed) {
        to->SetInts(values);
    }
}

void KeepInteractionSettings(KeptTable table, const HevKrParList& kept, const HevKrParList& current) {
    if (table == KeptTable::Surface) {
        for (const char16_t* name : kSurfaceKeptNames) {
            KeepValue(kept, current, HevKrWString(name));
        }
        KeepLeadingInts(kept, current, HevKrWString(u"NurbsSrfFixRows"), 4);
        KeepArrayElements(kept, current, HevKrWString(u"MatchingParArray"), kSurfaceKeptMatching);
    } else if (table == KeptTable::Curve) {
        for (const char16_t* name : kCurveKeptNames) {
            KeepValue(kept, current, HevKrWString(name));
        }
        KeepLeadingInts(kept, current, HevKrWString(u"NurbsCrvFixEnds"), 2);
        KeepArrayElements(kept, current, HevKrWString(u"CrvMatchingParArray"), kCurveKeptMatching);
    }
}

// Flips the toggle and back, so that listeners of the toggle see one modify
// event for the restore while the value stays as it was.
void PulseUndoRedoToggle(HevKrParList& current) {
    HevKrRefPtr<HevKrParValue> toggle;
    current.FindValue(HevKrWString(u"UndoRedoToggle"), toggle, -1);
    if (!toggle || toggle->GetKind() != HevKrParKindBool) {
        return;
    }
    const bool value = toggle->GetBool();
    toggle->SetBool(!value);
    toggle->SetBool(value);
    toggle->PublishModify();
}

HevKrWString FeatureTypeOf(const HevKrFeatureRep& rep) {
    HevKrFeature* feature = rep.GetFeature();
    return feature != nullptr ? feature->GetName() : HevKrWString();
}

}  // namespace

HevKrTransaction::HevKrTransaction(int commandId, const HevKrWString& name)
    : m_name(name), m_tan(g_nextTan++), m_commandId(commandId) {}

HevKrTransaction::~HevKrTransaction() = default;

int HevKrTransaction::PeekNextTan() { return g_nextTan; }

void HevKrTransaction::ResetTanCounter() { g_nextTan = 1; }

void HevKrTransaction::AddFeatureRep(const HevKrRefPtr<HevKrFeatureRep>& rep) {
    if (!rep) {
        return;
    }
    for (const auto& touched : m_reps) {
        if (touched == rep || (touched && touched->IsSameFeature(rep.Get()))) {
            return;
        }
    }
    m_reps.push_back(rep);
}

int HevKrTransaction::UpdateFeatureReps(bool withInputUpdate, bool fullTree, bool restoring) {
    // A copy: an update may reach back into the transaction.
    const std::vector<HevKrRefPtr<HevKrFeatureRep>> reps = m_reps;
    int count = 0;
    for (const auto& rep : reps) {
        if (rep) {
            rep->UpdateFeature(withInputUpdate, fullTree, restoring);
            ++count;
        }
    }
    return count;
}

bool HevKrTransaction::TakeSnapshot(const HevKrFeatureRepTable& table) {
    m_snapshot.clear();
    m_snapshot.reserve(table.GetCount());
    for (std::size_t i = 0; i < table.GetCount(); ++i) {
        const HevKrRefPtr<HevKrFeatureRep>& rep = table.GetAt(i).rep;
        HevKrParList* list = rep ? rep->GetParameterList() : nullptr;
        if (list == nullptr) {
            continue;
        }
        HevKrRefPtr<HevKrParBase> copy;
        list->CreateClone(copy, false);
        if (!copy || !HevKrIsA<HevKrParList>(copy.Get())) {
            continue;
        }
        m_snapshot.push_back({rep, HevKrRefPtr<HevKrParList>(static_cast<HevKrParList*>(copy.Get()))});
    }
    return true;
}

bool HevKrTransaction::RestoreSnapshot() {
    // A copy: the restore publishes events whose listeners may take a new
    // snapshot of this transaction.
    const std::vector<SnapshotPair> snapshot = m_snapshot;
    for (const SnapshotPair& pair : snapshot) {
        // A representation the access has let go of no longer belongs to a
        // running command: writing into its list would change a feature
        // nobody edits.
        if (!pair.rep || !pair.list || pair.rep->IsMarkedRemoved()) {
            continue;
        }
        HevKrRefPtr<HevKrParList> current(pair.rep->GetParameterList());
        if (!current) {
            continue;
        }
        const KeptTable table = KeptTableOf(FeatureTypeOf(*pair.rep));
        HevKrRefPtr<HevKrParBase> kept;
        if (table != KeptTable::None) {
            current->Clone(kept, 0);
        }
        current->AssignFrom(pair.list.Get());
        if (kept && HevKrIsA<HevKrParList>(kept.Get())) {
            KeepInteractionSettings(table, *static_cast<HevKrParList*>(kept.Get()), *current);
        }
        pair.rep->ReloadOperator();
        current->PublishSyncModified();
        current->PublishModify();
        PulseUndoRedoToggle(*current);
    }
    return true;
}

void HevKrTransaction::CopySnapshot(const HevKrRefPtr<HevKrTransaction>& other) {
    if (!other || other.Get() == this) {
        return;
    }
    m_snapshot = other->m_snapshot;
}

bool HevKrTransaction::RestoreCommandParameters(int /*commandId*/, const HevKrRefPtr<HevKrFeatureRep>& rep) {
    if (!rep) {
        return false;
    }
    HevKrFeature* feature = rep->GetFeature();
    if (feature == nullptr || rep->IsMarkedRemoved()) {
        return true;
    }
    const std::vector<SnapshotPair> snapshot = m_snapshot;
    for (const SnapshotPair& pair : snapshot) {
        if (!pair.list) {
            continue;
        }
        HevKrRefPtr<HevKrParList> current(rep->GetParameterList());
        if (!current) {
            break;
        }
        if (pair.list->GetFullName() != current->GetFullName()) {
            continue;
        }
        feature->AttachInputs(pair.list.Get(), false);
        current->AssignFrom(pair.list.Get());
        rep->ReloadOperator();
        current->PublishSyncModified();
    }
    return true;
}

bool HevKrTransaction::HasResult() const {
    return !m_reps.empty() && m_reps.front() && m_reps.front()->GetResultTopology();
}

void HevKrTransaction::GetFeatureInfo(HevKrFeatureInfo& out) const {
    if (m_snapshot.empty() || !m_snapshot.front().rep) {
        return;
    }
    const HevKrFeatureRep& rep = *m_snapshot.front().rep;
    HevKrRefPtr<HevKrFeatureInfo> reference;
    if (HevKrFeature* feature = rep.GetFeature()) {
        feature->GetFeatureInfo(reference);
    }
    // The host-bound feature hands out a reference without object; the
    // representation's own result reference then names the result.
    if (!reference || !reference->IsValid()) {
        reference = rep.GetResultInfo();
    }
    if (reference) {
        out = *reference;
    }
}
