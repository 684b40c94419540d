#include "model/features/HevKrFeatureDefinition.h"

#include "framework/HevKrAskAhead.h"
#include "framework/HevKrEditCounter.h"

#include "framework/HevKrException.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopObject.h"

#include <algorithm>
#include <iterator>

namespace {

std::uint32_t g_serialCounter = 0;

// The open mode scopes and the mark of the modes kept now; a mark moves on
// whenever every kept mode is dropped, so that no definition need be told.
int g_modeScopes = 0;
std::uint64_t g_modeMark = 1;

const HevKrWString& CreateFeatureKey() {
    static const HevKrWString key(u"CreateFeature");
    return key;
}

bool SameObject(const HevKrFeatureInfo* a, const HevKrFeatureInfo* b) {
    return a != nullptr && b != nullptr && (a == b || a->IsSameObject(b));
}

// The feature inputs standing directly in the list.
std::vector<HevKrFeatureInput*> DirectInputs(const HevKrParList* list) {
    std::vector<HevKrFeatureInput*> inputs;
    if (list == nullptr) {
        return inputs;
    }
    for (int i = 0; i < list->GetChildCount(); ++i) {
        HevKrParBase* child = list->GetChildAt(i);
        if (child != nullptr && HevKrIsA<HevKrFeatureInput>(child)) {
            inputs.push_back(static_cast<HevKrFeatureInput*>(child));
        }
    }
    return inputs;
}

int SerialOf(const HevKrRefPtr<HevKrFeatureInfo>& info) { return info ? info->GetRuntimeSerialNumber() : -1; }

// Whether an input names the object: the same reference, or a face or an
// edge of the object as a whole.
bool InputNames(const HevKrFeatureInfo* input, const HevKrFeatureInfo* object) {
    if (SameObject(input, object)) {
        return true;
    }
    if (input == nullptr || object == nullptr || object->GetComponentIndexValue().IsSet()) {
        return false;
    }
    return input->GetObject() != nullptr && input->GetObject() == object->GetObject();
}

}  // namespace

HevKrFeatureDefinition::HevKrFeatureDefinition() : m_serialNumber(static_cast<std::int32_t>(++g_serialCounter)) {}

HevKrFeatureDefinition::~HevKrFeatureDefinition() = default;

bool HevKrFeatureDefinition::IsSame(const HevKrBaseUnknown* other) const {
    if (other != nullptr && HevKrIsA<HevKrFeatureDefinition>(other)) {
        return IsSameDefinition(static_cast<const HevKrFeatureDefinition*>(other));
    }
    return HevKrEventSubscriber::IsSame(other);
}

bool HevKrFeatureDefinition::SetSerialNumber(std::int32_t serial) {
    if (serial < 1 || serial > kMaxStoredSerial) {
        return false;
    }
    m_serialNumber = serial;
    if (static_cast<std::uint32_t>(serial) > g_serialCounter) {
        g_serialCounter = static_cast<std::uint32_t>(serial);
    }
    return true;
}

std::uint32_t HevKrFeatureDefinition::GetSerialCounter() { return g_serialCounter; }

void HevKrFeatureDefinition::Init(const HevKrRefPtr<HevKrBuildOperator>& op, const HevKrRefPtr<HevKrFeatureInfo>& result,
                                  const HevKrWString& name, const HevKrWString& typeName) {
    // An edit that ends with another result object than the one it began
    // with: what the result it began with was built from stays as it was
    // then, for an undo that brings it back with its parameters.
    if (m_editStartSerial >= 0 && SerialOf(result) != m_editStartSerial && m_editStartKnown) {
        m_builtResults[m_editStartSerial] = m_editStartState;
    }
    m_editStartSerial = -1;
    HevKrEditCounter::Bump();
    m_operator = op;
    DropKeptModes();
    m_typeName = typeName;
    m_result = result;
    if (m_result && m_operator) {
        HevKrRefPtr<HevKrTopObject> topology;
        m_result->MakeTopObject(topology);
        m_operator->SetResult(topology);
    }
    if (name.GetLength() > 0) {
        m_name = name;
        if (m_result) {
            m_result->SetName(name);
        }
    }
    SetStatus(0);
    // The command (or the reader, once it has read the list) built the
    // result from what the inputs name.
    NoteBuiltResult();
}

void HevKrFeatureDefinition::PrepareOperator() {
    if (!m_operator) {
        return;
    }
    HevKrBuildOperator::InputList inputs;
    inputs.reserve(10);
    for (HevKrFeatureInput* input : DirectInputs(m_operator->GetParameterList())) {
        inputs.emplace_back(input);
    }
    m_operator->SetObjectList(inputs);
    m_operator->CheckConfigVersion();
    m_operator->CreateTopOperator();
}

HevKrWString HevKrFeatureDefinition::GetName() {
    if (m_result) {
        const HevKrFeatureInfoName display = m_result->GetDisplayName();
        m_name = display.text;
        if (display.hasComponentNumber) {
            m_name += u"/";
            m_name += HevKrWString(display.componentNumber);
        }
    }
    return m_name;
}

HevKrParList* HevKrFeatureDefinition::GetParameterList() const {
    return m_operator ? m_operator->GetParameterList() : nullptr;
}

int HevKrFeatureDefinition::GetLayerIndex() const { return m_result ? m_result->GetLayerIndex() : -1; }

bool HevKrFeatureDefinition::IsResultVisible() const { return m_result && m_result->IsVisible(); }

void HevKrFeatureDefinition::SetResultVisible(bool visible) {
    if (m_result) {
        m_result->SetVisible(visible);
    }
}

// ---- creation mode

HevKrFeatureDefinition::ModeScope::ModeScope() {
    if (g_modeScopes++ == 0) {
        ++g_modeMark;
    }
}

HevKrFeatureDefinition::ModeScope::~ModeScope() {
    if (--g_modeScopes == 0) {
        ++g_modeMark;
    }
}

void HevKrFeatureDefinition::DropKeptModes() { ++g_modeMark; }

int HevKrFeatureDefinition::GetCreateFeatureMode() const {
    if (g_modeScopes > 0 && m_keptModeMark == g_modeMark) {
        return m_keptMode;
    }
    const HevKrParList* list = GetParameterList();
    const int mode = list != nullptr ? list->GetInt(CreateFeatureKey()) : 0;
    if (g_modeScopes > 0) {
        m_keptMode = mode;
        m_keptModeMark = g_modeMark;
    }
    return mode;
}

void HevKrFeatureDefinition::SetCreateFeatureMode(int mode) {
    if (mode == GetCreateFeatureMode()) {
        return;
    }
    if (HevKrParList* list = GetParameterList()) {
        list->SetInt(CreateFeatureKey(), mode);
    }
    DropKeptModes();
    HevKrFeatureManager::Instance().NoteModeChange(this);
    if (mode == 3) {
        SetStatus(0);
    }
    if (m_result) {
        m_result->SetCreationMode(mode);
    }
}

void HevKrFeatureDefinition::WriteCreateFeatureMode() {
    if (m_result && GetParameterList() != nullptr) {
        m_result->SetCreationMode(GetCreateFeatureMode());
    }
}

// ---- inputs

void HevKrFeatureDefinition::GetInputInfos(InfoList& out, bool hiddenOnly) const {
    if (m_operator) {
        m_operator->CollectInputInfos(m_operator->GetParameterList(), hiddenOnly, out);
    }
}

bool HevKrFeatureDefinition::UsesInput(const HevKrFeatureInfo* info) const {
    if (info == nullptr) {
        return false;
    }
    InfoList inputs;
    GetInputInfos(inputs, false);
    return std::any_of(inputs.begin(), inputs.end(),
                       [info](const HevKrRefPtr<HevKrFeatureInfo>& input) { return InputNames(input.Get(), info); });
}

bool HevKrFeatureDefinition::HidesInput(const HevKrFeatureInfo* info) const {
    if (info == nullptr) {
        return false;
    }
    for (HevKrFeatureInput* input : DirectInputs(GetParameterList())) {
        if (!input->IsHighlighted()) {
            continue;
        }
        for (const HevKrRefPtr<HevKrFeatureInfo>& referenced : input->GetFeatureInfos(false, false)) {
            if (SameObject(referenced.Get(), info)) {
                return true;
            }
        }
    }
    return false;
}

HevKrRefPtr<HevKrFeatureInfo> HevKrFeatureDefinition::FindHiddenInputAt(const HevKrFeatureInfo* info) const {
    return m_operator ? m_operator->FindHiddenInputAt(info) : nullptr;
}

bool HevKrFeatureDefinition::ReplaceInput(const HevKrRefPtr<HevKrFeatureInfo>& oldInfo,
                                          const HevKrRefPtr<HevKrFeatureInfo>& newInfo) {
    if (!m_operator) {
        return false;
    }
    const HevKrModificationList records{HevKrModificationInfo(HevKrModReplaced, oldInfo, newInfo)};
    const bool changed = m_operator->ApplyListModificationInfo(m_operator->GetParameterList(), records, nullptr);
    if (changed) {
        SetStatus(1);
    }
    return changed;
}

bool HevKrFeatureDefinition::ApplyModifications(const HevKrModificationList& records) {
    if (!m_operator) {
        return false;
    }
    const bool changed = ApplyModificationsToLists(records);
    if (changed) {
        SetStatus(1);
    }
    return changed;
}

bool HevKrFeatureDefinition::ApplyModificationsToLists(const HevKrModificationList& records) {
    // The stored sets share the list's items: each takes the follower the
    // list's own item got, not a copy of its own.
    const HevKrBuildOperator::SharedFollowScope shared;
    const bool changed = m_operator->ApplyModificationInfoToInputs(records, nullptr);
    // The stored parameter sets name the inputs too: an undo that brings
    // back an older result must find them as they are now, not as the
    // objects they have been replaced by. Deletions stay out: the set of a
    // result built with the object is the state an undo brings back.
    // The records are taken as they are when all are such replacements (a
    // rebuild's hand-over), without a copy.
    const auto isReplacement = [](const HevKrModificationInfo& record) {
        return record.GetKind() == HevKrModReplaced && record.GetNew();
    };
    HevKrModificationList filtered;
    const bool allReplacements = std::all_of(records.begin(), records.end(), isReplacement);
    if (!allReplacements) {
        std::copy_if(records.begin(), records.end(), std::back_inserter(filtered), isReplacement);
    }
    const HevKrModificationList& replaced = allReplacements ? records : filtered;
    // The stored sets' inputs are taken from their flat note, set by set in
    // the order a walk of each list meets them, without walking the lists.
    // What the hand-over reads of an input (the input, its item list, its
    // highlight lists, the list it stands in) lies cold on a large tree:
    // while one input is handled, the next ones are asked for a level deeper
    // the nearer they are, each level read from the one asked for a step
    // before.
    if (!replaced.empty()) {
        const auto& inputs = m_parameterSets.GetInputs();
        const std::size_t count = inputs.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (i + 3 < count) {
                HevKrAskAhead(inputs[i + 3].Get());
                HevKrAskAhead(&inputs[i + 3]->GetItems());
            }
            if (i + 2 < count) {
                const HevKrFeatureInput& ahead = *inputs[i + 2];
                HevKrAskAhead(ahead.GetItems().data());
                HevKrAskAhead(&ahead.GetHighlightList());
                HevKrAskAhead(ahead.GetParent());
            }
            if (i + 1 < count) {
                HevKrAskAhead(inputs[i + 1]->GetHighlightList().data());
            }
            m_operator->ApplyModificationInfo(inputs[i].Get(), replaced, nullptr);
        }
    }
    return changed;
}

bool HevKrFeatureDefinition::TestInputRemoval(const HevKrRefPtr<HevKrFeatureInfo>& info) {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return false;
    }
    HevKrRefPtr<HevKrParBase> saved;
    list->Clone(saved, 0);
    const HevKrModificationList records{HevKrModificationInfo(HevKrModDeleted, info, nullptr)};
    if (m_operator->ApplyModificationInfoToInputs(records, nullptr)) {
        SetStatus(1);
    }
    const auto* before = dynamic_cast<const HevKrParList*>(saved.Get());
    const bool answer = before != nullptr ? m_operator->KeepsRequiredInputs(*before) : m_operator->HasRequiredInputs();
    if (saved) {
        list->AssignFrom(saved.Get());
    }
    return answer;
}

void HevKrFeatureDefinition::SetRemovalNote(int kind, const HevKrRefPtr<HevKrFeatureInfo>& object,
                                            const HevKrWString& objectName) {
    if (!m_removalNote) {
        m_removalNote = std::make_unique<RemovalNote>();
    }
    m_removalNote->kind = kind;
    m_removalNote->object = object;
    m_removalNote->objectName = objectName;
}

const HevKrFeatureDefinition::RemovalNote& HevKrFeatureDefinition::GetRemovalNote() const {
    static const RemovalNote none;
    return m_removalNote ? *m_removalNote : none;
}

void HevKrFeatureDefinition::SetRemovalNoteKind(int kind) {
    if (!m_removalNote) {
        if (kind == NoRemoval) {
            return;
        }
        m_removalNote = std::make_unique<RemovalNote>();
    }
    m_removalNote->kind = kind;
}

// ---- status, edit, morphing

void HevKrFeatureDefinition::SetStatus(int requested) {
    int s = requested;
    if (s == 0 && m_operator && m_operator->IsMorphingFeature()) {
        s = 3;
    }
    if (s != m_status) {
        if (s == 4) {
            m_editStartSerial = SerialOf(m_result);
            const auto built = m_builtResults.find(m_editStartSerial);
            m_editStartKnown = built != m_builtResults.end();
            m_editStartState = m_editStartKnown ? built->second : ResultState();
        }
        m_statusBeforeEdit = s == 4 ? m_status : s;
        if (IsParametric() || s != 1) {
            const int before = m_status;
            m_status = s;
            if (m_result) {
                m_result->SetFeatureStatus(s);
            }
            HevKrFeatureManager::Instance().NoteStatusChange(this, before, s);
            HevKrFeatureManager::Instance().PublishStatusChanged(this);
        }
    }
    if (m_result) {
        FollowUpstream(s);
    }
}

void HevKrFeatureDefinition::NoteBuiltResult() {
    if (!m_result) {
        return;
    }
    ResultState state = CaptureState();
    m_builtResults[SerialOf(m_result)] = std::move(state);
}

void HevKrFeatureDefinition::FollowUpstream(int s) {
    if (s != 1 && !m_result->IsUpdateAlert()) {
        return;
    }
    const int upstream = HevKrFeatureManager::Instance().GetUpdateState(this);
    if (s == 1) {
        m_result->SetUpstreamState(upstream);
    }
    if (m_result->IsHiddenBySystem() && upstream == 1) {
        m_result->SetUpdateAlert(true);
    } else if (m_result->IsUpdateAlert() && upstream != 1) {
        m_result->SetUpdateAlert(false);
    }
}

void HevKrFeatureDefinition::EndEdit() {
    m_editStartSerial = -1;
    if (m_status == 4) {
        SetStatus(m_statusBeforeEdit);
    }
}

bool HevKrFeatureDefinition::IsMorphing() const { return m_operator && m_operator->IsMorphingFeature(); }

void HevKrFeatureDefinition::SetMorphing(bool on) {
    if (m_operator) {
        if (on) {
            m_operator->EnableMorphing();
        } else {
            m_operator->ResetMorphing();
        }
    }
    SetStatus(0);
}

// ---- rebuild and result

bool HevKrFeatureDefinition::Update(HevKrModificationList& records, int saveType) {
    // Without operator nothing can be rebuilt: that is a failure, not the
    // "nothing to do" of a definition that is not parametric.
    if (!m_operator) {
        return false;
    }
    if (!IsParametric()) {
        return true;
    }
    HevKrRefPtr<HevKrJournal> journal = HevKrMakeRef<HevKrJournal>();
    m_operator->SetJournal(journal);
    m_operator->SetUpdateMode(saveType);
    // A rebuild writes the figures it measured (its deviations) into the
    // parameter list: the result it replaces keeps the list it was built
    // with, so that an undo of the rebuild gives back those figures too.
    const bool ownSet = saveType != 1 && m_result;
    if (ownSet && !m_parameterSets.HasSerial(SerialOf(m_result))) {
        StoreParameterSet();
    }

    bool success = false;
    try {
        success = m_operator->Execute(3) == 0;
        if (success && m_operator->IsMorphingFeature()) {
            HevKrRefPtr<HevKrTopObject> topology = m_operator->GetResult();
            m_operator->StartMorphingFrom(m_result, topology);
            success = m_operator->ApplyMorphing() == 0;
        }
    } catch (const HevKrException&) {
        // Degenerate geometry in the build: a failed rebuild like any other,
        // before anything reached the document.
        success = false;
    }
    if (success) {
        const int oldSerial = SerialOf(m_result);
        HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
        HevKrRefPtr<HevKrFeatureInfo> result = m_result;
        // A result the host could not take is a failed rebuild: the previous
        // result stays and the definition says so.
        success = document && document->SaveResultNoTransaction(m_operator->GetResult().Get(), result, records, saveType);
        if (success) {
            // The result it replaces keeps what it was built from (noted
            // when it was built).
            if (result != m_result) {
                HevKrEditCounter::Bump();
            }
            m_result = result;
            const int newSerial = SerialOf(m_result);
            SetStatus(0);
            NoteBuiltResult();
            if (ownSet) {
                // The new result's list holds the figures of this rebuild.
                m_takeParameterSet = true;
            }
            RecordResultChange(oldSerial, newSerial, saveType == 1);
            if (m_operator->IsMorphingFeature()) {
                m_operator->SetResultFromInfo(m_result.Get());
            }
        }
    }
    if (!success) {
        // Failed from these inputs: an undo or redo that comes back to them
        // with this result comes back to the failure.
        if (m_result) {
            m_failedResults[SerialOf(m_result)] = CaptureState().inputs;
        }
        SetStatus(2);
    }
    return success;
}

HevKrFeatureDefinition::ResultState HevKrFeatureDefinition::CaptureState() const {
    ResultState state;
    state.status = m_status;
    InfoList inputs;
    GetInputInfos(inputs, false);
    state.inputs.reserve(inputs.size());
    for (const HevKrRefPtr<HevKrFeatureInfo>& input : inputs) {
        if (!input) {
            continue;
        }
        const ON_COMPONENT_INDEX component = input->GetComponentIndexValue();
        state.inputs.push_back(
            {input->GetRuntimeSerialNumber(), static_cast<int>(component.m_type), component.m_index});
    }
    return state;
}

bool HevKrFeatureDefinition::SettleAfterUndoOrRedo() {
    if (!m_result || m_status == 4) {
        return m_status == 1;
    }
    const ResultState now = CaptureState();
    const int serial = m_result->GetRuntimeSerialNumber();
    const auto built = m_builtResults.find(serial);
    const auto failed = m_failedResults.find(serial);
    // An input object that is gone asks for a rebuild without it, whatever
    // the result was built from.
    InfoList inputs;
    GetInputInfos(inputs, false);
    const bool inputGone =
        std::any_of(inputs.begin(), inputs.end(),
                    [](const HevKrRefPtr<HevKrFeatureInfo>& input) { return input && input->IsDeleted(); });
    if (!inputGone && built != m_builtResults.end() && built->second.inputs == now.inputs) {
        // Built from the objects named now: as up to date as it was then.
        SetStatus(built->second.status);
    } else if (failed != m_failedResults.end() && failed->second == now.inputs) {
        SetStatus(2);
    } else if (IsParametric()) {
        // Built from other objects than the ones named now, or of unknown
        // origin: not up to date.
        SetStatus(1);
    }
    RefreshResultStatus();
    return m_status == 1;
}

void HevKrFeatureDefinition::RefreshResultStatus() {
    if (!m_result) {
        return;
    }
    WriteCreateFeatureMode();
    m_result->SetFeatureStatus(m_status);
    if (m_status == 2) {
        // As a failed rebuild leaves it: what the rebuild found upstream.
        m_result->SetUpstreamState(HevKrFeatureManager::Instance().GetUpdateState(this));
    }
    FollowUpstream(m_status);
}

bool HevKrFeatureDefinition::ReplaceResult(const HevKrModificationList& records, int saveType, bool undoOrRedo,
                                           bool& blocked) {
    blocked = false;
    for (const HevKrModificationInfo& record : records) {
        if (!m_result) {
            return false;
        }
        const HevKrRefPtr<HevKrFeatureInfo>& oldInfo = record.GetOld();
        if (!oldInfo || !(oldInfo.Get() == m_result.Get() || m_result->IsSameObject(oldInfo.Get()))) {
            continue;
        }
        if (m_status == 4) {
            continue;
        }
        const HevKrRefPtr<HevKrFeatureInfo>& newInfo = record.GetNew();
        if (!newInfo) {
            HevKrEditCounter::Bump();
            m_result.Reset();
            return true;
        }
        const int oldSerial = oldInfo->GetRuntimeSerialNumber();
        const int newSerial = newInfo->GetRuntimeSerialNumber();
        if (!undoOrRedo) {
            RecordResultChange(oldSerial, newSerial, saveType == 1);
        } else if (!m_parameterSets.SelectSetOfSerial(oldSerial, newSerial, m_operator)) {
            if (oldSerial == m_creationSerial) {
                blocked = true;
            }
            if (oldSerial == m_removalSerial) {
                blocked = true;
                return true;
            }
        }
        if (blocked) {
            return true;
        }
        if (!undoOrRedo) {
            // The replacing object stands for the same build as the one it
            // replaces (an undo or redo brings back an object whose own
            // build is known).
            const auto built = m_builtResults.find(oldSerial);
            if (built != m_builtResults.end()) {
                ResultState state = built->second;
                m_builtResults[newSerial] = std::move(state);
            }
            const auto failed = m_failedResults.find(oldSerial);
            if (failed != m_failedResults.end()) {
                std::vector<std::array<int, 3>> inputs = failed->second;
                m_failedResults[newSerial] = std::move(inputs);
            }
        }
        auto follow = HevKrMakeRef<HevKrFeatureInfo>(*newInfo);
        follow->CopyComponentIndex(m_result.Get());
        HevKrEditCounter::Bump();
        m_result = follow;
        if (m_operator && m_operator->IsMorphingFeature()) {
            // The replacing object is the user's latest deformation: it
            // becomes the target even while a pair is active.
            m_operator->StartMorphing(m_result);
            m_operator->SetMorphTarget(m_result);
        }
        return true;
    }
    return false;
}

bool HevKrFeatureDefinition::StoreParameterSet() {
    if (!m_operator || !m_result) {
        return false;
    }
    // The parameters stored with an up-to-date result are the ones it was
    // built from (the document reader stores them only once it has read the
    // list, after the definition was made).
    if (m_status == 0 || m_status == 3) {
        NoteBuiltResult();
    }
    return m_parameterSets.AddSet(m_result->GetRuntimeSerialNumber(), m_operator->GetParameterListCell());
}

bool HevKrFeatureDefinition::RecordResultChange(int oldSerial, int newSerial, bool replace) {
    if (!m_takeParameterSet) {
        return m_parameterSets.RecordSerialChange(oldSerial, newSerial, replace);
    }
    bool added = false;
    if (m_operator && m_result) {
        added = StoreParameterSet();
    }
    m_takeParameterSet = false;
    return added;
}

void HevKrFeatureDefinition::SetCreationSerial(const HevKrFeatureInfo* info) {
    m_creationSerial = info != nullptr ? info->GetRuntimeSerialNumber() : -1;
}

void HevKrFeatureDefinition::SetRemovalSerial(const HevKrFeatureInfo* info) {
    m_removalSerial = info != nullptr ? info->GetRuntimeSerialNumber() : -1;
}

// ---- result attributes and hidden inputs

HevKrFeatureDefinition::InfoList HevKrFeatureDefinition::CollectHiddenObjects() const {
    InfoList objects;
    for (HevKrFeatureInput* input : DirectInputs(GetParameterList())) {
        if (!input->IsHighlighted()) {
            continue;
        }
        InfoList hidden;
        InfoList shown;
        input->GetHighlightInfos(hidden, shown);
        for (const HevKrRefPtr<HevKrFeatureInfo>& info : hidden) {
            if (info) {
                objects.push_back(info);
            }
        }
    }
    return objects;
}

void HevKrFeatureDefinition::UpdateResultAttributes() {
    if (m_result) {
        HevKrFeatureStatusData data;
        data.creationMode = GetCreateFeatureMode();
        data.status = m_status;
        data.upstreamState = 0;
        data.inputHidden = false;
        data.alertShown = false;
        m_result->SetFeatureStatusData(data);
    }
    MarkHiddenInputs();
}

void HevKrFeatureDefinition::MarkHiddenInputs() {
    for (const HevKrRefPtr<HevKrFeatureInfo>& info : CollectHiddenObjects()) {
        if (!info->IsVisible()) {
            info->SetHiddenBySystem(true);
        }
    }
}

void HevKrFeatureDefinition::RestoreHiddenInputs(bool keepHidden) {
    for (const HevKrRefPtr<HevKrFeatureInfo>& info : CollectHiddenObjects()) {
        if (info->IsDeleted()) {
            continue;
        }
        if (!keepHidden) {
            info->SetVisible(true);
            info->SetHiddenBySystem(false);
        } else if (info->IsVisible()) {
            info->SetHiddenBySystem(false);
        }
    }
}

void HevKrFeatureDefinition::DeleteHiddenInputs() {
    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    for (HevKrFeatureInput* input : DirectInputs(GetParameterList())) {
        if (!input->IsHighlighted()) {
            continue;
        }
        for (const HevKrRefPtr<HevKrFeatureInfo>& object : input->GetFeatureInfos(false, false)) {
            if (!object) {
                continue;
            }
            if (HevKrFeatureDefinition* producer = manager.FindFeature(object.Get())) {
                manager.RemoveFeatureWithInputs(producer, true);
            }
            if (!object->IsDeleted() && object->GetObject() != nullptr && document) {
                document->DeleteResult(object.Get(), false, false);
            }
        }
    }
}
