/*
 * Drives the build of one feature: binds its parameter list, journal and operator together,
 * executes the operator and saves the shape in the document under a result reference that later
 * builds replace. BuildResult is the main path and runs PrepareOperator, RunBuild, Execute and, on
 * request, BuildVariants, then FinishBuild, passing one integer code upwards in which 3 and 4 mean
 * failure. An edit calls RememberState before it changes anything, since Restore puts back the
 * shape and parameters saved there. The second half holds the input checks and a table of
 * representations kept sorted by feature id.
 */
#include "model/features/HevKrFeatureRep.h"
#include "model/features/HevKrFeatureInputWalk.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrException.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrGeoFeature.h"
#include "model/document/HevKrModelAccess.h"
#include "model/document/HevKrPartDocumentImpl.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrDatumOperator.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrParSettings.h"
#include "model/features/HevKrTmpDataRefresh.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParArray.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr const char* kMessageGroup = "ZorFeatureNLS";

// No reference, or one that denotes no host object.
bool IsEmptyReference(const HevKrFeatureInfo* reference) {
    return reference == nullptr || reference->GetImplPtr() == nullptr || !reference->GetImplPtr()->HasObject();
}

// Codes other than 3 and 4 pass as success here, although RunBuild goes on to save a shape for
// code 0 alone.
bool IsFailureCode(int code) { return code == 3 || code == 4; }

// Connected shells of a B-rep: faces joined through shared edges. A B-rep
// without faces is one shell.
int CountBrepShells(const ON_Brep& brep) {
    // Groups the faces with a union-find: each face starts as its own group and each edge merges
    // the groups of the faces around it. With four faces, one edge between 0 and 1 and another
    // between 1 and 2, faces 1 and 2 end under root 0 while face 3 stays its own root, which gives
    // 2 shells.
    const int faceCount = brep.FaceCount();
    if (faceCount <= 0) {
        return 1;
    }
    std::vector<int> parent(static_cast<std::size_t>(faceCount));
    std::iota(parent.begin(), parent.end(), 0);
    auto root = [&parent](int f) {
        while (parent[static_cast<std::size_t>(f)] != f) {
            // Points the face at its grandparent on the way up, so that long chains shorten with
            // each lookup.
            parent[static_cast<std::size_t>(f)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(f)])];
            f = parent[static_cast<std::size_t>(f)];
        }
        return f;
    };
    // Answers -1 for a trim that leads to no loop or to a face index outside the B-rep. The edge
    // loop skips these, which keeps the accesses to the parent array in range.
    auto faceOfTrim = [&brep, faceCount](int ti) {
        const ON_BrepTrim* trim = brep.Trim(ti);
        if (trim == nullptr) {
            return -1;
        }
        const ON_BrepLoop* loop = brep.Loop(trim->m_li);
        if (loop == nullptr || loop->m_fi < 0 || loop->m_fi >= faceCount) {
            return -1;
        }
        return loop->m_fi;
    };
    for (int ei = 0; ei < brep.EdgeCount(); ++ei) {
        const ON_BrepEdge* edge = brep.Edge(ei);
        if (edge == nullptr) {
            continue;
        }
        int first = -1;
        for (int k = 0; k < edge->m_ti.Count(); ++k) {
            const int face = faceOfTrim(edge->m_ti[k]);
            if (face < 0) {
                continue;
            }
            if (first < 0) {
                first = face;
            } else {
                // Roots are joined, not the faces themselves, so the whole group of the second
                // face moves over. When both faces already share a root this assigns the root to
                // itself and changes nothing.
                parent[static_cast<std::size_t>(root(face))] = root(first);
            }
        }
    }
    int shells = 0;
    for (int f = 0; f < faceCount; ++f) {
        if (root(f) == f) {
            ++shells;
        }
    }
    return shells;
}

// The number of domains of a result: the connected shells of its B-reps plus
// one per other host object; a wire body counts its wires.
int CountDomains(const HevKrTopObject* result) {
    // A result that is not a body counts as one domain, and a null result as none.
    const auto* body = dynamic_cast<const HevKrTopBody*>(result);
    if (body == nullptr) {
        return result != nullptr ? 1 : 0;
    }
    HevKrTopBodyImpl* impl = body->GetBodyImpl();
    if (impl == nullptr) {
        return 0;
    }
    const auto& objects = impl->GetObjects();
    // Without host objects there is nothing to split into shells: a body of dimension kind 1 is
    // measured by its wires, any other counts 0 and so cannot exceed a domain limit.
    if (objects.empty()) {
        return body->GetDimensionKind() == 1 ? body->GetNumberOfWires() : 0;
    }
    int domains = 0;
    for (const auto& ref : objects) {
        if (const auto* brep = dynamic_cast<const ON_Brep*>(ref.object)) {
            domains += CountBrepShells(*brep);
        } else if (ref.object != nullptr) {
            ++domains;
        }
    }
    return domains;
}

// A valid result with something in it: the empty body of a datum build is
// no result to save.
bool HoldsGeometry(const HevKrTopObject* result) {
    // A valid object that is not a body counts as geometry; among bodies, dimension kind -2 marks
    // the one with nothing to save.
    if (result == nullptr || !result->IsValid()) {
        return false;
    }
    const auto* body = dynamic_cast<const HevKrTopBody*>(result);
    return body == nullptr || body->GetDimensionKind() != -2;
}

// The list must not be null. A name the list does not have is passed over silently.
void PublishValueModify(HevKrParList* list, const HevKrWString& name) {
    HevKrRefPtr<HevKrParBase> found;
    list->FindChild(name, found);
    if (found) {
        found->PublishModify();
    }
}

}  // namespace

// ===========================================================================
// Variant cache item

HevKrFeatureRep::VariantCacheItem::VariantCacheItem(const std::vector<HevKrRefPtr<HevKrFeatureInput>>& inputs) {
    // Listens to the inputs so that a value copied into one of them marks the cached variant
    // result as outdated; BuildVariants then builds that variant again instead of reusing it.
    for (const auto& input : inputs) {
        if (input) {
            Subscribe(input.Get(), HevKrParModifyByCopyEvent(), &VariantCacheItem::OnCopiedIntoInput, 0);
        }
    }
}

HevKrFeatureRep::VariantCacheItem::~VariantCacheItem() = default;

void HevKrFeatureRep::VariantCacheItem::OnCopiedIntoInput(HevKrEvent& /*event*/, HevKrEventSender& /*sender*/,
                                                         int /*code*/) {
    // An event that arrives while the hold is on is dropped, not postponed: releasing the hold
    // later does not make the item dirty.
    if (!m_holdDirty) {
        m_dirty = true;
    }
}

// ===========================================================================
// Construction and identity

HevKrFeatureRep::HevKrFeatureRep(HevKrFeature* feature) : HevKrFeatureRep(feature, HevKrPartDocument::GetCurrent()) {}

HevKrFeatureRep::HevKrFeatureRep(HevKrFeature* feature, const HevKrRefPtr<HevKrPartDocument>& document)
    : m_feature(feature), m_document(document) {}

HevKrFeatureRep::~HevKrFeatureRep() {
    // The feature's operator cell holds the operator, which holds the
    // feature: dropping the cell breaks that cycle.
    if (m_feature) {
        HevKrRefPtr<HevKrBaseUnknown>& cell = m_feature->GetOperatorCell();
        // The cell is cleared only while it still holds this representation's operator. Another
        // representation of the same feature may have put its own operator there, and that one has
        // to stay.
        if (!cell || cell.Get() == static_cast<HevKrBaseUnknown*>(m_operator.Get())) {
            cell.Reset();
        }
    }
    for (auto& entry : m_variantCache) {
        if (entry.second) {
            // Items are reference counted and can outlive the map, so their subscriptions are
            // ended explicitly instead of being left to their destruction.
            entry.second->UnsubscribeAll();
        }
    }
    m_variantCache.clear();
}

// A representation without a feature has id 0. The table uses this id as its key and refuses
// duplicates, so it can hold at most one entry with that key.
std::int32_t HevKrFeatureRep::GetFeatureId() const { return m_feature ? m_feature->GetSerialNumber() : 0; }

bool HevKrFeatureRep::IsSameFeature(const HevKrFeatureRep* other) const {
    return other != nullptr && IsSameFeature(other->m_feature.Get());
}

bool HevKrFeatureRep::IsSameFeature(const HevKrFeature* feature) const {
    if (feature == nullptr || !m_feature) {
        return false;
    }
    return feature == m_feature.Get() || m_feature->IsSameFeature(feature);
}

bool HevKrFeatureRep::RepresentsResult(const HevKrFeatureInfo* reference) const {
    return m_feature && m_feature->IsResultObject(reference);
}

HevKrFeature* HevKrFeatureRep::GetFeature() const { return m_feature.Get(); }
HevKrBuildOperator* HevKrFeatureRep::GetOperator() const { return m_operator.Get(); }
HevKrParList* HevKrFeatureRep::GetParameterList() const { return m_parameterList.Get(); }
const HevKrRefPtr<HevKrFeatureInfo>& HevKrFeatureRep::GetResultInfo() const { return m_resultInfo; }
const HevKrRefPtr<HevKrFeatureInfo>& HevKrFeatureRep::GetPreviousResultInfo() const { return m_previousResultInfo; }
const HevKrRefPtr<HevKrTopObject>& HevKrFeatureRep::GetResultTopology() const { return m_resultTopology; }
const HevKrRefPtr<HevKrTopObject>& HevKrFeatureRep::GetSavedTopology() const { return m_savedTopology; }
const HevKrRefPtr<HevKrParList>& HevKrFeatureRep::GetSavedParameters() const { return m_savedParameters; }
const HevKrRefPtr<HevKrPartDocument>& HevKrFeatureRep::GetDocument() const { return m_document; }
const std::vector<HevKrRefPtr<HevKrFeatureInput>>& HevKrFeatureRep::GetInputList() const { return m_inputList; }
const HevKrFeatureRep::VariantCache& HevKrFeatureRep::GetVariantCache() const { return m_variantCache; }

// ===========================================================================
// Configuration by the command

bool HevKrFeatureRep::SetOperator(HevKrBuildOperator* op) {
    // The operator is stored in the feature's cell before it is prepared. It stays set even when
    // the answer is false, which means that the operator is null or that its configuration check
    // refused it.
    m_operator = op;
    if (m_feature) {
        m_feature->GetOperatorCell() = HevKrRefPtr<HevKrBaseUnknown>(op);
    }
    return PrepareOperator(true);
}

void HevKrFeatureRep::SetParameterList(HevKrParList* list) {
    m_parameterList = list;
    // The input list takes just the direct children of the list; inputs inside sub-lists and
    // arrays are left out, whereas CountInvalidBreps and CheckInputs walk those too. The
    // operator's object list and the subscriptions of the variant cache are fed from it.
    m_inputList.clear();
    if (list == nullptr) {
        return;
    }
    for (int i = 0; i < list->GetChildCount(); ++i) {
        HevKrParBase* child = list->GetChildAt(i);
        if (child != nullptr && child->GetKind() == HevKrParKindFeatureInput) {
            if (auto* input = dynamic_cast<HevKrFeatureInput*>(child)) {
                m_inputList.emplace_back(input);
            }
        }
    }
}

void HevKrFeatureRep::SetResultInfo(const HevKrRefPtr<HevKrFeatureInfo>& reference) {
    // An empty reference moves the current result into the previous slot, so it can still be found
    // after the result was withdrawn; a real reference clears that slot. This has to happen before
    // the current reference is overwritten below.
    if (IsEmptyReference(reference.Get())) {
        m_previousResultInfo = m_resultInfo;
    } else {
        m_previousResultInfo.Reset();
    }
    m_resultInfo = reference;
}

bool HevKrFeatureRep::MarkRemoved() {
    // The mark lasts until the next BuildResult, which clears it before building.
    m_removed = true;
    return true;
}

bool HevKrFeatureRep::IsMarkedRemoved() const { return m_removed; }

void HevKrFeatureRep::StartFromInterrupt(const HevKrWString& selectionName) {
    if (!m_parameterList) {
        return;
    }
    // Both values are written before either change is published, so a listener that reacts to the
    // first event already reads the matching selection name.
    m_parameterList->SetBool(u"StartFromInterrupt", true);
    m_parameterList->SetWString(u"StartFromInterruptSelName", selectionName);
    PublishValueModify(m_parameterList.Get(), u"StartFromInterrupt");
    PublishValueModify(m_parameterList.Get(), u"StartFromInterruptSelName");
}

void HevKrFeatureRep::RememberState(HevKrFeatureDefinition* definition) {
    if (!m_operator) {
        return;
    }
    // The operator's own result is the fallback; the shape of the definition's result object
    // replaces it below when there is one.
    m_savedTopology = m_operator->GetResult();
    if (definition != nullptr) {
        // A dialog that builds as it opens has already replaced the result
        // the definition holds (the definition leaves its own result alone
        // while it is edited): the representation keeps the live result, so
        // that the edit's builds replace it instead of adding another.
        const HevKrRefPtr<HevKrFeatureInfo>& held = definition->GetResult();
        // Both halves are needed: the live reference is kept only when it still exists and the
        // definition's object is deleted. In the other cases the definition decides, even if it
        // holds no result, and the reference becomes null.
        const bool followed = m_resultInfo && !m_resultInfo->IsDeleted() && held && held->IsDeleted();
        if (!followed) {
            m_resultInfo = held;
        }
        if (m_resultInfo) {
            HevKrRefPtr<HevKrTopObject> topology = m_resultInfo->GetTopObject();
            if (topology) {
                m_savedTopology = topology;
            }
        }
    }
    // Morphing starts from the result reference, so this waits until the reference has been
    // settled above.
    if (m_operator->IsMorphingFeature()) {
        m_operator->StartMorphing(m_resultInfo);
    }
    m_savedParameters.Reset();
    if (HevKrParList* list = m_operator->GetParameterList()) {
        HevKrRefPtr<HevKrParBase> clone;
        // A clone is kept because the edit goes on writing into the operator's live list; holding
        // the list itself would save the edited values.
        list->Clone(clone, 0);
        m_savedParameters = clone;
    }
}

void HevKrFeatureRep::Restore(HevKrFeatureDefinition* definition, bool restoreObjects) {
    if (!m_document || !m_operator) {
        return;
    }
    if (!m_operator->IsDatum()) {
        // Without a saved shape or a result reference the method leaves before the parameters are
        // put back, so an ordinary feature gets either both checks passed or no restoring at all.
        if (!m_savedTopology || !m_resultInfo) {
            return;
        }
        if (m_savedParameters) {
            // The operator receives the saved clone itself, so from here on m_savedParameters and
            // the operator share one list.
            m_operator->SetParameterList(m_savedParameters);
        }
        if (restoreObjects) {
            m_document->SaveResult(m_savedTopology.Get(), m_resultInfo, 0, u"Restore Feature");
            // Init follows the save so that the definition is bound to the reference as the save
            // left it. The type name is taken from the name of the saved list and is empty without
            // one.
            if (definition != nullptr) {
                const HevKrWString typeName = m_savedParameters ? m_savedParameters->GetName() : HevKrWString();
                definition->Init(m_operator, m_resultInfo, m_feature ? m_feature->GetName() : HevKrWString(),
                                 typeName);
            }
        }
        return;
    }
    auto* datum = dynamic_cast<HevKrDatumOperator*>(m_operator.Get());
    if (!restoreObjects || datum == nullptr) {
        return;
    }
    HevKrDatumOperator::DatumList datums;
    datum->GetFreeforms(datums);
    for (const auto& modified : datums) {
        if (!modified || !modified->m_result) {
            continue;
        }
        // A shape from before the change means the freeform already existed and gets that shape
        // back. No such shape means that there is no earlier state to return to, and the result
        // object is deleted instead.
        HevKrRefPtr<HevKrTopObject> before(dynamic_cast<HevKrTopObject*>(modified->m_topologyBefore.Get()));
        if (before) {
            // The save works on a copy of the reference, and the entry takes it over only on
            // success, so a failed save leaves the entry as it was.
            HevKrRefPtr<HevKrFeatureInfo> reference = modified->m_result;
            if (m_document->SaveResult(before.Get(), reference, 0, u"Restore Freeform")) {
                modified->m_result = reference;
            }
        } else {
            m_document->DeleteResult(modified->m_result.Get(), true, true);
        }
    }
}

// ===========================================================================
// Build

bool HevKrFeatureRep::PrepareOperator(bool flag) {
    if (!m_operator) {
        return false;
    }
    // Every step runs even if CheckConfigVersion refuses the feature. The answer merely keeps
    // BuildResult from going on to RunBuild, and the configuration chosen by the check stays
    // current until FinishBuild restores it.
    m_operator->SetObjectList(m_inputList);
    BindOperator(flag);
    const bool supported = m_operator->CheckConfigVersion();
    m_operator->CreateTopOperator();
    ResetResultTopology();
    return supported;
}

void HevKrFeatureRep::ReloadOperator() {
    if (!m_operator) {
        return;
    }
    // A lighter binding than PrepareOperator: the configuration is not checked and no top operator
    // is created, so a result the operator already has can survive.
    const HevKrRefPtr<HevKrFeatureInfo> referenceObject = BindOperator(false);
    // Only a reference object replaces the operator's result: without one
    // the operator keeps what it built.
    if (referenceObject) {
        m_operator->SetResultFromInfo(referenceObject.Get());
    }
    ResetResultTopology();
    RefreshQuickAnalysis();
}

HevKrRefPtr<HevKrFeatureInfo> HevKrFeatureRep::BindOperator(bool flag) {
    // The list is shared with the operator: a representation given its
    // operator before its list takes the operator's list rather than
    // stripping the operator of it.
    if (!m_parameterList && m_operator->GetParameterList() != nullptr) {
        SetParameterList(m_operator->GetParameterList());
    }
    // Callers make sure that there is an operator. The feature prepares the build with the list
    // and the journal first, and the operator gets journal, feature and change source afterwards;
    // without a feature it gets an empty journal and a null change source.
    m_operator->SetParameterList(m_parameterList);
    HevKrRefPtr<HevKrFeatureInfo> referenceObject;
    if (m_feature) {
        m_feature->PrepareBuild(m_parameterList.Get(), m_journal, flag);
        m_feature->GetReferenceObject(referenceObject);
    } else {
        m_journal.Reset();
    }
    m_operator->SetChangeSource(referenceObject.Get());
    m_operator->SetJournal(m_journal);
    m_operator->SetFeature(m_feature);
    return referenceObject;
}

void HevKrFeatureRep::ResetResultTopology() {
    HevKrRefPtr<HevKrFeatureInfo> referenceObject;
    if (m_feature) {
        m_feature->GetReferenceObject(referenceObject);
    }
    // Starts from the shape of the feature's reference object, or from nothing. Execute empties
    // this member again before it builds.
    m_resultTopology = referenceObject ? referenceObject->GetTopObject() : HevKrRefPtr<HevKrTopObject>();
}

void HevKrFeatureRep::RefreshQuickAnalysis() {
    HevKrRefPtr<HevKrFeatureInfo> referenceObject;
    if (m_feature) {
        m_feature->GetReferenceObject(referenceObject);
    }
    if (referenceObject) {
        UpdateQuickAnalysis();
    } else if (auto* datum = dynamic_cast<HevKrDatumOperator*>(m_operator.Get())) {
        datum->UpdateQuickAnalysis(false, true);
    }
}

void HevKrFeatureRep::UpdateQuickAnalysis() { HevKrRefreshTmpData(); }

int HevKrFeatureRep::BuildResult(int mode, bool beginUndoRecord, bool endUndoRecord,
                                 const HevKrBuildProgress& progress) {
    // The callback is the representation's own copy for the build.
    HevKrBuildProgress callback = progress;
    if (m_parameterList) {
        // The list reads 4, a failure code, while the build is running; the real code replaces it
        // at the very end. Anyone who looks at the list during the build therefore finds no
        // success yet.
        m_parameterList->SetInt(u"TransactionSuccess", 4);
    }
    m_removed = false;
    // This code stays 4 when there is no operator or PrepareOperator refuses, so a build that was
    // not started is reported as a failure.
    int result = 4;
    // Tells FinishBuild how far the build came. If PrepareOperator refuses or throws, this is
    // still false and just the configuration is restored; if RunBuild throws, it is true and the
    // journal is released as well.
    bool prepared = false;
    try {
        if (m_operator && PrepareOperator(true)) {
            prepared = true;
            result = RunBuild(mode, beginUndoRecord, endUndoRecord, callback);
        }
    } catch (const HevKrException&) {
        // An operator gave up: the build failed, nothing of it is saved, and
        // the undo record the caller asked to close is closed.
        result = 3;
        if (m_document) {
            // RunBuild sets the prefix around its save, and an exception from there would skip the
            // line that clears it. Left in place, it would be applied to the names of later
            // results.
            m_document->SetResultNamePrefix(HevKrWString());
            if (endUndoRecord) {
                m_document->EndUndoRecord();
            }
        }
    }
    FinishBuild(mode, result, prepared);
    callback = nullptr;
    if (m_parameterList) {
        m_parameterList->SetBool(u"ResultExists", !IsFailureCode(result));
        m_parameterList->SetInt(u"TransactionSuccess", result);
    }
    return result;
}

int HevKrFeatureRep::RunBuild(int mode, bool beginUndoRecord, bool endUndoRecord, const HevKrBuildProgress& callback) {
    HevKrBuildOperator* op = m_operator.Get();
    // Datum work comes first in modes other than 3, because the changes it makes are passed on to
    // the operator's inputs before the ordinary build reads them.
    if (op->IsDatum() && mode != 3) {
        auto* datum = dynamic_cast<HevKrDatumOperator*>(op);
        if (mode == 4) {
            op->ExecuteInMode2();
        } else if (datum != nullptr && datum->CheckBuildMode(mode) == 0) {
            datum->UpdateQuickAnalysis(mode == 1, !m_feature || m_feature->GetName().GetLength() == 0);
            HevKrDatumOperator::DatumList modified;
            datum->ComputeDatums(mode);
            datum->GetModifiedDatums(modified);
            if (m_document) {
                // The shapes are collected before ModifyFreeforms runs, since that call changes
                // the result objects; RecordModifications needs the old shapes beside the changes.
                // Entries without a result or a shape have no earlier state and are left out.
                HevKrDatumOperator::ShapeList earlier;
                for (const auto& entry : modified) {
                    if (entry && entry->m_result) {
                        HevKrRefPtr<HevKrTopObject> shape = entry->m_result->GetTopObject();
                        if (shape) {
                            earlier.emplace_back(entry->m_result, shape);
                        }
                    }
                }
                HevKrModificationList changes;
                std::function<void()> step;
                if (callback) {
                    // The step holds the callback by reference, which is fine for this call as the
                    // callback outlives it. Without a callback the step stays empty.
                    step = [&callback]() { callback(0); };
                }
                m_document->ModifyFreeforms(modified, changes, mode, step);
                datum->RecordModifications(changes, earlier);
                op->ApplyModificationInfoToInputs(changes, nullptr);
            }
        }
    }

    HevKrRefPtr<HevKrFeatureInfo> referenceObject;
    if (m_feature) {
        m_feature->GetReferenceObject(referenceObject);
    }
    op->OnInputChanged(referenceObject.Get());
    // An operator with nothing further to execute ends with code 0, which is not a failure: a
    // datum operator can have done its whole work in the block above.
    if (!op->CanExecute()) {
        return 0;
    }
    if (op->IsDatum()) {
        op->SetDatumBuild(true);
    }
    int result = Execute(m_resultTopology, mode, mode == 4);
    // Saving needs code 0, a shape with geometry and a document. A different code that is not a
    // failure, such as 1, is returned as it is with nothing saved.
    if (result != 0 || !HoldsGeometry(m_resultTopology.Get()) || !m_document) {
        return result;
    }

    // A failed save leaves the previous result reference in place.
    HevKrRefPtr<HevKrFeatureInfo> previous = m_resultInfo;
    HevKrRefPtr<HevKrFeatureInfo> target = m_resultInfo;
    // The flag asks for a separate object: the target is emptied so that the save gets a fresh
    // reference, and the earlier result remains beside it. It is cleared at once and thus holds
    // for one build.
    if (op->IsKeepNewResult()) {
        if (target) {
            target->SetWorkingObject(false);
        }
        target.Reset();
        op->SetKeepNewResult(false);
    }
    if (!target) {
        target = HevKrMakeRef<HevKrFeatureInfo>();
    }
    // The prefix is set for this one save and cleared directly after it, whether or not the save
    // succeeded.
    m_document->SetResultNamePrefix(m_parameterList ? m_parameterList->GetWString(u"FeaturePrefix") : HevKrWString());
    const bool saved = m_document->SaveResultInUndoRecord(m_resultTopology.Get(), target, mode, u"Create Feature",
                                                          beginUndoRecord, endUndoRecord);
    m_document->SetResultNamePrefix(HevKrWString());
    if (saved) {
        m_resultInfo = target;
    } else {
        m_resultInfo = previous;
        result = 3;
        // Mode 1 fails without a message; the caller still learns of it through code 3.
        if (mode != 1) {
            PostErrorMessage("ResultCreationFailed", kMessageGroup, HevKrMessageError);
        }
    }
    return result;
}

void HevKrFeatureRep::FinishBuild(int mode, int result, bool prepared) {
    if (!m_operator) {
        return;
    }
    // Whatever configuration the check made current is dropped, also when
    // the check refused the feature.
    m_operator->RestoreCurrentConfig();
    if (!prepared) {
        return;
    }
    if (mode == 4 && m_parameterList) {
        m_parameterList->SetBool(u"InitFromRecover", !IsFailureCode(result));
        PublishValueModify(m_parameterList.Get(), u"InitFromRecover");
    }
    // The journal belongs to one build. The operator is handed the empty reference too, or it
    // would keep the old journal alive until the next binding.
    m_journal.Reset();
    m_operator->SetJournal(m_journal);
}

int HevKrFeatureRep::Execute(HevKrRefPtr<HevKrTopObject>& resultCell, int mode, bool recovering) {
    HevKrBuildOperator* op = m_operator.Get();
    // Emptied first, so that every early return below leaves no shape from an earlier build in the
    // caller's cell.
    resultCell.Reset();
    if (!op->HasRequiredInputs()) {
        // A command restarted after an interruption has not got its inputs
        // back yet: nothing is built and nothing is reported, but the build
        // does not count as a success either.
        if (HevKrModelAccess::IsRestartActive()) {
            return 4;
        }
        PostErrorMessage("FeatureInputNotSufficient", kMessageGroup, HevKrMessageError);
        return 3;
    }

    int code = 0;
    if (recovering) {
        code = op->ExecuteInMode2();
    } else if (mode == 3) {
        // Counts the inputs that ask for the B-rep check and sets their counts back to 0 in the
        // same walk, so a refusal now does not carry over into the next attempt.
        if (CountInvalidBreps(false, true) < 1) {
            // With this bit set the operator is not executed; code 0 lets the result it already
            // has go through the steps below.
            if ((op->GetDatumCreationMode() & 0x20) != 0) {
                code = 0;
            } else {
                op->SetFeature(m_feature);
                code = op->Execute(3);
            }
        } else {
            // Building over invalid input B-reps would present stale or
            // broken geometry as the updated result.
            PostErrorMessage("InvalidBrepsInFeatureInputs", kMessageGroup, HevKrMessageError);
            code = 3;
        }
    } else {
        code = op->Execute(mode);
        if (!IsFailureCode(code)) {
            // Morphing is applied before the variants, as BuildVariants begins its collection with
            // the operator's current result. A failed morph skips the variants.
            if (op->IsMorphingFeature()) {
                code = op->ApplyMorphing();
            }
            if (!IsFailureCode(code) && m_parameterList && m_parameterList->GetBool(u"UseVariants")) {
                code = BuildVariants(mode, code);
            }
        }
    }
    // Cleared after failures too, so the change counts as handled by this attempt.
    op->ClearInputChanged();
    if (IsFailureCode(code)) {
        return code;
    }

    HevKrRefPtr<HevKrTopObject> result = op->GetResult();
    const int maxDomains = op->GetMaxResultDomains();
    // A limit of 0 or less means no limit. With a limit of 1 and a result of two separate shells,
    // 2 > 1 holds: modes 2 and 3 refuse the result and leave the cell empty, mode 0 warns and
    // keeps it, and the remaining modes keep it without a message.
    if (maxDomains > 0 && CountDomains(result.Get()) > maxDomains) {
        if (mode == 2 || mode == 3) {
            // The result is refused: the build failed.
            PostErrorMessage("ToManyDomains", kMessageGroup, HevKrMessageError);
            return 3;
        }
        if (mode == 0) {
            PostErrorMessage("ToManyDomains", kMessageGroup, HevKrMessageWarning);
        }
    }
    resultCell = result;
    auto* body = dynamic_cast<HevKrTopBody*>(result.Get());
    // Outside mode 3 the journal is started afresh for the finished body, which drops what was
    // recorded during execution. In mode 3 those records stay, and the body is added to them
    // below.
    if (mode != 3) {
        if (m_journal) {
            m_journal->Reset();
            if (body != nullptr) {
                m_journal->SetBody(HevKrRefPtr<HevKrTopBody>(body));
            }
        }
        UpdateQuickAnalysis();
    }
    if (m_journal && body != nullptr) {
        m_journal->RecordCreated(HevKrRefPtr<HevKrTopBody>(body));
    }
    return code;
}

int HevKrFeatureRep::BuildVariants(int mode, int code) {
    HevKrBuildOperator* op = m_operator.Get();
    // The feature's own result goes first, followed by one result per variant in the order of the
    // file list. With variant A clean in the cache, B dirty and C new, A is reused, B and C are
    // built, and AssembleResults receives four shapes if each build yields one.
    HevKrBuildOperator::TopObjectList results;
    if (op->GetResult()) {
        results.push_back(op->GetResult());
    }
    HevKrRefPtr<HevKrParValue> fileList;
    m_parameterList->FindValue(u"VariantFileList", fileList);
    if (!fileList) {
        return code;
    }
    const std::vector<HevKrWString> names = fileList->GetWStrings();

    HevKrRefPtr<HevKrParBase> backup;
    // Loading a variant writes into the live list, so the feature's own values are set aside here
    // and copied back after the loop.
    m_parameterList->CreateClone(backup, false);
    HevKrRefPtr<HevKrParSettings> settings = HevKrParSettings::Open(m_parameterList.Get());

    // Loading a variant and putting the feature's values back copy into the
    // inputs; those copies are the cache's own doing and invalidate nothing.
    for (auto& entry : m_variantCache) {
        entry.second->HoldDirty(true);
    }
    bool failed = false;
    for (const HevKrWString& name : names) {
        auto found = m_variantCache.find(name);
        if (found != m_variantCache.end() && !found->second->IsDirty()) {
            if (found->second->GetResult()) {
                results.push_back(found->second->GetResult());
            }
            continue;
        }
        // A variant that cannot be loaded is not built: building it would
        // cache the feature's own values under the variant's name.
        if (!settings || !settings->LoadVariant(name)) {
            continue;
        }
        const int variantCode = op->Execute(mode);
        if (IsFailureCode(variantCode)) {
            // One failure fails the whole build, and later successes do not overwrite its code:
            // codes 3 and then 0 still give 3. The loop goes on all the same, so the other
            // variants are cached and need not be built again next time.
            failed = true;
            code = variantCode;
            continue;
        }
        if (!failed) {
            code = variantCode;
        }
        HevKrRefPtr<HevKrTopObject> variantResult = op->GetResult();
        if (found == m_variantCache.end()) {
            auto item = HevKrMakeRef<VariantCacheItem>(m_inputList);
            // A new item starts on hold like the others; otherwise copying the feature's values
            // back after the loop would mark its fresh result dirty straight away.
            item->HoldDirty(true);
            found = m_variantCache.emplace(name, item).first;
        }
        found->second->SetResult(variantResult);
        found->second->SetDirty(false);
        if (variantResult) {
            results.push_back(variantResult);
        }
    }
    // The values return while the holds are still on. Releasing the holds first would make this
    // copy invalidate every cached variant whose inputs it touches.
    if (backup) {
        m_parameterList->AssignFrom(backup.Get());
    }
    for (auto& entry : m_variantCache) {
        entry.second->HoldDirty(false);
    }
    if (!failed && !op->AssembleResults(results)) {
        code = 3;
    }
    return code;
}

void HevKrFeatureRep::UpdateFeature(bool withInputUpdate, bool fullTree, bool restoring) {
    if (!m_feature) {
        return;
    }
    if (withInputUpdate) {
        m_feature->Update(m_parameterList.Get(), false, 0);
    }
    if (m_operator && m_operator->CanExecute()) {
        // The level becomes -1 when the caller asks for the full tree and the parameter agrees;
        // either one alone gives 0.
        const int level = (fullTree && m_parameterList && m_parameterList->GetBool(u"FullTreeUpdate")) ? -1 : 0;
        m_feature->NotifyDependants(false, level, restoring);
    } else if (!m_operator || !m_operator->IsDatumBuild()) {
        m_feature->NotifyResult(true);
    }
}

void HevKrFeatureRep::PublishParameterChanges() {
    if (!m_parameterList) {
        return;
    }
    m_parameterList->PublishSyncModified();
    m_parameterList->PublishModify();
}

// ===========================================================================
// Results in the document

void HevKrFeatureRep::DeleteResult(bool beginUndoRecord, bool endUndoRecord) {
    if (m_document) {
        m_document->DeleteResult(m_resultInfo.Get(), beginUndoRecord, endUndoRecord);
    }
}

bool HevKrFeatureRep::DisassembleResult(bool beginUndoRecord, bool endUndoRecord) {
    return m_document && m_resultInfo && m_document->Disassemble(m_resultInfo.Get(), beginUndoRecord, endUndoRecord);
}

bool HevKrFeatureRep::SplitResult(bool beginUndoRecord, bool endUndoRecord) {
    if (!m_document || !m_operator) {
        return false;
    }
    HevKrBuildOperator::InfoList references1;
    HevKrBuildOperator::InfoList references2;
    HevKrBuildOperator::TopObjectList objects1;
    HevKrBuildOperator::TopObjectList objects2;
    m_operator->GetSplitResults(references1, objects1, references2, objects2);
    if (references1.empty() && references2.empty()) {
        return false;
    }
    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    // The split is refused when a feature is already found for the first reference of either list.
    // The check stands before the undo record and the first replacement, so a refusal leaves the
    // document unchanged.
    if ((!references1.empty() && manager.FindFeature(references1.front().Get()) != nullptr) ||
        (!references2.empty() && manager.FindFeature(references2.front().Get()) != nullptr)) {
        return false;
    }
    HevKrRefPtr<HevKrTopObject> topResult;
    m_operator->GetTopOperatorResult(topResult);
    // These two tell whether there is anything to replace, so that no undo record is opened for a
    // call that has nothing to do.
    const bool pairs = (!references1.empty() && !objects1.empty()) || (!references2.empty() && !objects2.empty());
    const bool whole = m_resultInfo && topResult;
    // Whether this call opened the record itself: with a record already
    // open the begin adds nothing, and that outer record is not ours to end.
    bool begun = false;
    if (beginUndoRecord && (pairs || whole)) {
        const int open = HevKrPartDocumentImpl::OpenUndoRecordCount();
        m_document->BeginUndoRecord(u"SplitResult", false);
        begun = HevKrPartDocumentImpl::OpenUndoRecordCount() > open;
    }
    bool replaced = false;
    auto replacePairs = [&](const HevKrBuildOperator::InfoList& references,
                            const HevKrBuildOperator::TopObjectList& objects) {
        // References and shapes are paired by position and the surplus of the longer list is
        // ignored: three references with two shapes give two pairs.
        const std::size_t count = std::min(references.size(), objects.size());
        for (std::size_t i = 0; i < count; ++i) {
            if (!references[i] || !objects[i]) {
                continue;
            }
            m_document->SetResultVisible(references[i].Get(), true);
            if (m_document->ReplaceResultGeometry(references[i].Get(), objects[i].Get())) {
                replaced = true;
            }
        }
    };
    replacePairs(references1, objects1);
    replacePairs(references2, objects2);
    if (whole && m_document->ReplaceResultGeometry(m_resultInfo.Get(), topResult.Get())) {
        replaced = true;
    }
    // Nothing replaced answers false, and a caller told false closes nothing:
    // the record opened here is ended here, so no empty record stays open to
    // take in whatever the caller does next.
    if (begun && (endUndoRecord || !replaced)) {
        m_document->EndUndoRecord();
    }
    return replaced;
}

// ===========================================================================
// Input checks

int HevKrFeatureRep::CountInvalidBreps(bool allInputs, bool reset) const {
    int total = 0;
    // The walk reaches nested inputs as well. Although the method is const, a reset changes the
    // inputs themselves, so a second call right after it finds 0 for the inputs it covered.
    HevKrFeatureInputWalk::ForEachFeatureInput(m_parameterList.Get(), [&](HevKrFeatureInput* input) {
        if (!allInputs && !input->IsInvalidBrepCheck()) {
            return;
        }
        total += input->GetUnresolvedCount();
        if (reset) {
            input->SetUnresolvedCount(0);
        }
    });
    return total;
}

bool HevKrFeatureRep::CheckInputs() const {
    bool resolves = true;
    HevKrFeatureInputWalk::ForEachFeatureInput(m_parameterList.Get(), [&](HevKrFeatureInput* input) {
        // The walk cannot be stopped from inside, so after the first broken reference the
        // remaining inputs are passed over here.
        if (!resolves) {
            return;
        }
        const int referenceMode = input->GetReferenceMode();
        // Inputs in other reference modes are not checked. An input without items does not fail
        // either, so a list without inputs counts as resolved.
        if (referenceMode != 1 && referenceMode != 2) {
            return;
        }
        for (int i = 0; i < input->GetBRepAccessCount() && resolves; ++i) {
            HevKrRefPtr<HevKrBRepAccess> item = input->GetBRepAccess(i);
            const HevKrFeatureInfo* info = item ? item->GetFeatureInfo() : nullptr;
            if (info == nullptr || !info->IsValid() || info->IsDeleted()) {
                resolves = false;
            }
        }
    });
    return resolves;
}

// ===========================================================================
// Representation table

bool HevKrFeatureRepTable::Iterator::Reset() {
    // The iterator stores a position, not an entry: inserting or removing before it changes which
    // entry Current shows. The answer tells whether there is a first entry to read.
    m_index = 0;
    return !m_table->IsEmpty();
}

bool HevKrFeatureRepTable::Iterator::AtEnd() const { return m_index >= m_table->GetCount(); }

const HevKrFeatureRepTable::Entry* HevKrFeatureRepTable::Iterator::Current() const {
    return AtEnd() ? nullptr : &m_table->GetAt(m_index);
}

bool HevKrFeatureRepTable::Iterator::Advance() {
    if (!AtEnd()) {
        ++m_index;
    }
    return !AtEnd();
}

HevKrFeatureRepTable::HevKrFeatureRepTable(std::size_t capacity, std::size_t growth)
    : m_capacity(capacity), m_growth(growth == 0 ? 1 : growth) {
    m_entries.reserve(capacity);
}

long HevKrFeatureRepTable::FindIndex(std::int32_t key) const {
    // Returns the index of the key, or -(position + 1) with the place where it belongs; the extra
    // 1 keeps a miss at position 0 apart from a hit at index 0. With keys 3, 7 and 9, looking for
    // 7 gives 1, for 5 gives -2 and for 10 gives -4. The entries must be in ascending key order.
    const long count = static_cast<long>(m_entries.size());
    if (count <= 4) {
        for (long i = 0; i < count; ++i) {
            const std::int32_t current = m_entries[static_cast<std::size_t>(i)].key;
            if (current == key) {
                return i;
            }
            if (current > key) {
                return -(i + 1);
            }
        }
        return -(count + 1);
    }
    // Narrows down to the first key that is not smaller. With keys 2, 4, 6, 8 and 10, the search
    // for 7 goes from 0..5 to 3..5, 3..4 and 3..3, and returns -4 because the key there is 8.
    long low = 0;
    long high = count;
    while (low < high) {
        const long middle = low + (high - low) / 2;
        if (m_entries[static_cast<std::size_t>(middle)].key < key) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (low < count && m_entries[static_cast<std::size_t>(low)].key == key) {
        return low;
    }
    return -(low + 1);
}

HevKrFeatureRep* HevKrFeatureRepTable::Find(std::int32_t key) const {
    const long index = FindIndex(key);
    return index >= 0 ? m_entries[static_cast<std::size_t>(index)].rep.Get() : nullptr;
}

bool HevKrFeatureRepTable::Insert(const HevKrRefPtr<HevKrFeatureRep>& rep) {
    if (!rep) {
        return false;
    }
    const std::int32_t key = rep->GetFeatureId();
    const long index = FindIndex(key);
    if (index >= 0) {
        return false;
    }
    // With capacity 4, growth 2 and four entries, the fifth raises the capacity to max(6, 5) = 6.
    // Space is reserved before the insertion, which then moves entries but does not reallocate.
    if (m_entries.size() + 1 > m_capacity) {
        m_capacity = std::max(m_capacity + m_growth, m_entries.size() + 1);
        m_entries.reserve(m_capacity);
    }
    // Undoes the encoding of FindIndex: -2 becomes position 1. Inserting exactly there keeps the
    // order that the search relies on. The entry keeps the key read above, and Find and Remove
    // compare with that stored key, not with the representation's present id.
    const std::size_t position = static_cast<std::size_t>(-(index + 1));
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(position), Entry{key, rep});
    return true;
}

bool HevKrFeatureRepTable::Remove(std::int32_t key) {
    const long index = FindIndex(key);
    if (index < 0) {
        return false;
    }
    // The entry leaves the table before its representation may die.
    Entry removed = std::move(m_entries[static_cast<std::size_t>(index)]);
    m_entries.erase(m_entries.begin() + index);
    return true;
}

void HevKrFeatureRepTable::Clear() {
    // The entries are moved out before they are released, so a representation's destructor that
    // leads back to this table finds it empty instead of half destroyed.
    std::vector<Entry> released;
    released.swap(m_entries);
    released.clear();
}
