/*
 * Runs the part of a feature build shared by concrete operators, which supply Execute and the
 * parameter list. SetParameterList, SetObjectList and SetFeature fill the operator;
 * CheckConfigVersion then chooses m_config, which the input getters stamp on the topology they
 * hand out. Execute leaves its outcome in m_result, often by way of Assemble, and GetResult hands
 * it out, converted to Bezier form if the list asks for that. RestoreCurrentConfig belongs after
 * the build, because CheckConfigVersion replaces the process-wide configuration. Most options are
 * read from m_list on demand, so a changed parameter takes effect at the next call.
 */
#include "model/features/HevKrBuildOperator.h"

#include "framework/HevKrEditCounter.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParValue.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrModelAccess.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrPartDocument.h"
#include "operators/base/HevKrConvertBezierTopOperator.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopObject.h"

#include <algorithm>

namespace {

// CheckConfigVersion reads and rewrites the stored configuration under this one key, so both
// accesses must use the same name.
const HevKrWString kConfigKey(u"ConfigKey");

// Tells a parameter that is missing from one that is stored as 0 or false, which the plain getters
// cannot show. A null list counts as having no value, so a true answer also proves that the list
// may be dereferenced.
bool HasValue(const HevKrParList* list, const HevKrWString& name) {
    if (list == nullptr) {
        return false;
    }
    HevKrRefPtr<HevKrParValue> value;
    list->FindChildValue(name, value);
    return static_cast<bool>(value);
}

// A null list reads as false, so the option getters can be called before SetParameterList.
bool ListBool(const HevKrParList* list, const char16_t* name) {
    return list != nullptr && list->GetBool(HevKrWString(name));
}

// A null list reads as 0, in line with ListBool.
int ListInt(const HevKrParList* list, const char16_t* name) {
    return list != nullptr ? list->GetInt(HevKrWString(name)) : 0;
}

}  // namespace

// The input table is keyed by parameter name, which is what lets the GetInput methods look inputs
// up by name. SetObjectList builds its temporary table with the same arguments.
HevKrBuildOperator::HevKrBuildOperator() : m_inputTable(10, ParameterNameKey) {}

// The inputs go first and the extra references second, both while the list, feature and result
// members are still held, since members are destroyed only after this body.
HevKrBuildOperator::~HevKrBuildOperator() {
    m_inputTable.Clear();
    m_extra.clear();
}

// ---------------------------------------------------------------- hooks

int HevKrBuildOperator::ExecuteDirect(int mode) { return Execute(mode); }

int HevKrBuildOperator::ExecuteInMode2() { return Execute(2); }

bool HevKrBuildOperator::IsRecordedOnEnd() { return false; }

HevKrWString HevKrBuildOperator::GetFeatureType() const { return HevKrWString(); }

void HevKrBuildOperator::OnStartFromInterrupt(const HevKrWString& /*selectionName*/) {}

bool HevKrBuildOperator::IsDatum() const { return false; }

bool HevKrBuildOperator::CanExecute() { return true; }

bool HevKrBuildOperator::SkipsLocalUndo() { return false; }

bool HevKrBuildOperator::KeepsResultSubObjects() { return true; }

// Without the parameter the answer is false and the workbench rule below is not applied.
// GetDatumCreationFlags turns the answer into its lowest bits: 2 for true, 1 for false.
bool HevKrBuildOperator::IsIndividualDatumCreation() {
    const HevKrParList* list = m_list.Get();
    if (!HasValue(list, HevKrWString(u"IndivCmdCreateDatum"))) {
        return false;
    }
    const bool value = list->GetBool(HevKrWString(u"IndivCmdCreateDatum"));
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    bool workbench = false;
    // With the ClassAWorkbench option on, the stored value is read the other way round: a stored
    // true gives false. A list with the full name HevKrXDesign is exempt and keeps its stored
    // meaning.
    if (options && options->GetBool(u"ClassAWorkbench", workbench) && workbench &&
        list->GetFullName() != HevKrWString(u"HevKrXDesign")) {
        return !value;
    }
    return value;
}

void HevKrBuildOperator::OnDelete() {}

// The base leaves all four lists as the caller passed them; it does not clear them.
void HevKrBuildOperator::GetSupportInputs(InfoList& /*references1*/, TopObjectList& /*objects1*/,
                                          InfoList& /*references2*/, TopObjectList& /*objects2*/) {}

// The base leaves the argument untouched. UpdateApproxOrder relies on this: its reference stays
// empty, and it falls back to m_result.
void HevKrBuildOperator::GetTopOperatorResult(HevKrRefPtr<HevKrTopObject>& /*out*/) {}

void HevKrBuildOperator::GetModifiedObjects(InfoList& /*out*/) {}

// A configuration is refused only when both numbers are above 1: (1, 5) and (3, 1) pass, (2, 2)
// does not. An override changes which features CheckConfigVersion treats as newer.
bool HevKrBuildOperator::IsConfigSupported(int first, int second) { return first <= 1 || second <= 1; }

// Becomes the second number of the configuration (1, release) that CheckConfigVersion creates, and
// so of the key written back to the list. An override therefore changes what is saved with the
// feature.
int HevKrBuildOperator::GetReleaseNumber() { return 1; }

bool HevKrBuildOperator::CreateTopOperator() { return true; }

// CheckConfigVersion ignores the returned value, so an override has to do its upgrade work here
// and cannot stop the conversion by its answer.
bool HevKrBuildOperator::OnConfigUpgrade(int /*first*/) { return false; }

bool HevKrBuildOperator::OnStreamVersion(int /*version*/) { return false; }

// A null source, one of another class or one whose test does not answer 1 leaves the point, the
// direction and the flag as they were. Once set, the flag stays until ClearInputChanged.
void HevKrBuildOperator::OnInputChanged(HevKrBaseUnknown* source) {
    if (source == nullptr || !HevKrIsA<HevKrInputChangeSource>(source)) {
        return;
    }
    auto* changes = static_cast<HevKrInputChangeSource*>(source);
    if (changes->TestChange() == 1) {
        changes->WriteChange(m_point, m_direction);
        m_inputChanged = true;
    }
}

void HevKrBuildOperator::ClearInputChanged() { m_inputChanged = false; }

void HevKrBuildOperator::OnResultCreated() {}

void HevKrBuildOperator::OnParametersLoaded() {}

void HevKrBuildOperator::ResetState() {}

void HevKrBuildOperator::ApplyTrim(int /*option*/) {}

bool HevKrBuildOperator::PrepareTrim() { return false; }

// Unlike the other empty hooks with output lists, this one clears its argument, so a caller never
// sees old entries.
void HevKrBuildOperator::GetSupportInfos(InfoList& out) { out.clear(); }

bool HevKrBuildOperator::IsDisassembleDatum() { return ListBool(m_list.Get(), u"DisassembleDatum"); }

bool HevKrBuildOperator::IsCreateBezier() { return ListBool(m_list.Get(), u"CreateBezier"); }

int HevKrBuildOperator::GetCreateBezierMode() { return ListInt(m_list.Get(), u"CreateBezierMode"); }

// An override that answers true makes GetDatumCreationFlags return 0, whatever the list says.
bool HevKrBuildOperator::IsDatumCreationDisabled() { return false; }

// ---------------------------------------------------------------- configuration

bool HevKrBuildOperator::CheckConfigVersion() {
    // The configuration is chosen once per operator. Running the rest again would save the
    // feature's own configuration as the one to restore. Resetting the cell returned by GetConfig
    // makes the check run anew.
    if (m_config) {
        return true;
    }
    // Has to come before SetCurrentConfig below, otherwise RestoreCurrentConfig would bring back
    // the feature's configuration instead of the previous one.
    m_savedCurrentConfig = GetCurrentConfig();

    // A list without the key is treated as a fresh feature.
    std::uint32_t key = 1;
    if (HasValue(m_list.Get(), kConfigKey)) {
        key = static_cast<std::uint32_t>(m_list->GetInt(kConfigKey));
    }
    const int release = GetReleaseNumber();
    const HevKrConfig pair(key);
    const int first = pair.GetFirst();
    const int second = pair.GetSecond();
    const bool ok = IsConfigSupported(first, second);

    std::vector<HevKrWString> arguments(1);
    if (m_feature) {
        // The messages take one argument, the feature's description. It stays an empty string when
        // there is no feature or the feature is not valid.
        arguments[0] = m_feature->IsValid() ? m_feature->GetDescription() : HevKrWString();
    }

    if (m_interactive) {
        if (ok) {
            // The upgrade hook runs while the list still holds the old key and m_config is still
            // empty; the key is rewritten only afterwards.
            if (first != 1) {
                OnConfigUpgrade(first);
            }
            // The feature is converted to the current release: its key is
            // rewritten so that it is saved as such.
            m_config = HevKrMakeRef<HevKrConfig>(1, release);
            // Only an existing key is rewritten. A list without one does not gain a key here.
            if (HasValue(m_list.Get(), kConfigKey)) {
                m_list->SetInt(kConfigKey, static_cast<int>(m_config->GetPacked()));
            }
        } else {
            // A newer release's feature is only shown: the warning does not
            // convert it, so its stored key is kept and saved unchanged.
            if (m_feature && !m_feature->IsPending()) {
                PostErrorMessage("FeatureCreatedWithNewerReleaseWarning", "HevKrFeatureNLS", arguments, 2);
                HevKrErrorMsgHandler::Instance()->PublishMessages(2, false);
            }
            // Although the stored key stays, the operator itself works with the current
            // configuration (1, release) from here on.
            m_config = HevKrMakeRef<HevKrConfig>(1, release);
        }
    } else if (ok) {
        // Outside interactive use a supported feature is built with the numbers it was stored
        // with, and its key is not touched. A stored pair (1, 3) stays (1, 3) even when the
        // release number is higher.
        m_config = HevKrMakeRef<HevKrConfig>(first, second);
    } else {
        m_config = HevKrMakeRef<HevKrConfig>(1, release);
        // Here the message is only posted, not published at once as in the interactive branch, and
        // SetWarnNewerRelease(false) suppresses it.
        if (m_feature && m_warnNewerRelease) {
            PostErrorMessage("FeatureCreatedWithNewerRelease", "HevKrFeatureNLS", arguments, 3);
        }
    }
    if (m_config) {
        SetCurrentConfig(m_config);
    }
    return ok;
}

// Does nothing when no configuration was saved. The saved one is kept, so a repeated call sets the
// same configuration again.
void HevKrBuildOperator::RestoreCurrentConfig() {
    if (m_savedCurrentConfig) {
        SetCurrentConfig(m_savedCurrentConfig);
    }
}

// ---------------------------------------------------------------- list and inputs

void HevKrBuildOperator::SetParameterList(const HevKrRefPtr<HevKrParList>& list) {
    if (m_list != list) {
        // Looks at the outgoing list, so it must run before the assignment. The edit counter moves
        // when there was no list yet or the old one was watched.
        if (!m_list || m_list->IsWatched()) {
            HevKrEditCounter::Bump();
        }
        m_list = list;
    }
    // Read even when the same list is passed again, because its value may have changed since. A
    // null list leaves the previous number in place.
    if (m_list) {
        m_maxResultDomains = m_list->GetInt(HevKrWString(u"MaxResultDomains"));
    }
}

void HevKrBuildOperator::SetInputTable(const InputTable& table) {
    // GetInputTable returns a reference to this very table, so it can come back as the argument;
    // assigning it to itself is avoided.
    if (&table != &m_inputTable) {
        m_inputTable.Assign(table);
    }
}

void HevKrBuildOperator::SetObjectList(const InputList& inputs) {
    // The new table is built completely and then replaces the old one, so earlier inputs are not
    // merged in. Null inputs are skipped.
    InputTable table(10, ParameterNameKey);
    for (const HevKrRefPtr<HevKrFeatureInput>& input : inputs) {
        if (input) {
            table.Insert(input.Get());
        }
    }
    SetInputTable(table);
}

HevKrBuildOperator::InputList HevKrBuildOperator::GetObjectList() const {
    InputList out;
    for (int i = 0; i < m_inputTable.GetCount(); ++i) {
        const auto* entry = m_inputTable.GetEntry(i);
        // The table can hold any kind of parameter; entries that are empty or not feature inputs
        // are left out, so the list may be shorter than the table.
        if (entry != nullptr && entry->element && HevKrIsA<HevKrFeatureInput>(entry->element.Get())) {
            out.emplace_back(static_cast<HevKrFeatureInput*>(entry->element.Get()));
        }
    }
    return out;
}

namespace {

// The returned pointer is not counted: hold keeps the input alive, so the caller must keep hold in
// scope while using it. Null means that the name is missing or belongs to another kind of
// parameter.
HevKrFeatureInput* TableInput(const HevKrBuildOperator::InputTable& table, const HevKrWString& name,
                              HevKrRefPtr<HevKrParBase>& hold) {
    hold = table.Find(name);
    return hold && HevKrIsA<HevKrFeatureInput>(hold.Get()) ? static_cast<HevKrFeatureInput*>(hold.Get()) : nullptr;
}

}  // namespace

void HevKrBuildOperator::GetInputTopObject(HevKrRefPtr<HevKrTopObject>& out, const HevKrWString& name,
                                           bool assembleMultiple) {
    out.Reset();
    HevKrRefPtr<HevKrParBase> hold;
    HevKrFeatureInput* input = TableInput(m_inputTable, name, hold);
    if (input == nullptr) {
        return;
    }
    // Has to be set before the topology is fetched to have an effect on it. The flag is only ever
    // switched on here, so it stays set on the input for later calls.
    if (assembleMultiple) {
        input->SetAssembleMultiple(true);
    }
    out = input->GetTopObject(0);
    // An object that is no longer valid is fetched a second time after the input has restored its
    // BReps. The second answer is taken as it is, even if it is empty.
    if (out && !out->IsValid()) {
        input->RestoreBReps();
        out = input->GetTopObject(0);
    }
    if (out) {
        out->SetConfig(m_config.Get());
    }
}

void HevKrBuildOperator::GetInputTopObjects(const HevKrWString& name, TopObjectList& out) {
    HevKrRefPtr<HevKrParBase> hold;
    HevKrFeatureInput* input = TableInput(m_inputTable, name, hold);
    if (input == nullptr) {
        return;
    }
    // The objects are appended to what the caller already has. Remembering the old size limits the
    // configuration stamp to the new entries.
    const std::size_t first = out.size();
    input->CollectTopObjects(-1, out, false, false, true, false);
    for (std::size_t i = first; i < out.size(); ++i) {
        if (out[i]) {
            out[i]->SetConfig(m_config.Get());
        }
    }
}

void HevKrBuildOperator::GetInputTopObjects(const HevKrWString& name, int kind, TopObjectList& out,
                                            bool requireVisible, bool excludePlanes) {
    HevKrRefPtr<HevKrParBase> hold;
    HevKrFeatureInput* input = TableInput(m_inputTable, name, hold);
    if (input == nullptr) {
        return;
    }
    const std::size_t first = out.size();
    // Passes on the caller's kind and both filters, where the shorter overload uses -1 and false
    // for them. New entries are again stamped from the old size on.
    input->CollectTopObjects(kind, out, false, requireVisible, true, excludePlanes);
    for (std::size_t i = first; i < out.size(); ++i) {
        if (out[i]) {
            out[i]->SetConfig(m_config.Get());
        }
    }
}

// Counts in the parameter list, whereas the GetInputTopObject methods look in the input table. The
// two agree only while the table holds the list's inputs.
int HevKrBuildOperator::GetInputCount(const HevKrWString& name) const { return CountInputItems(m_list.Get(), name); }

int HevKrBuildOperator::CountInputItems(const HevKrParList* list, const HevKrWString& name) {
    if (list == nullptr) {
        return 0;
    }
    HevKrRefPtr<HevKrParBase> found;
    list->FindChild(name, found);
    if (!found || !HevKrIsA<HevKrFeatureInput>(found.Get())) {
        return 0;
    }
    return static_cast<HevKrFeatureInput*>(found.Get())->GetBRepAccessCount();
}

// The base looks only at the operator's own list, to which the deletion has already been applied,
// and does not need the earlier state.
bool HevKrBuildOperator::KeepsRequiredInputs(const HevKrParList& /*before*/) { return HasRequiredInputs(); }

// ---------------------------------------------------------------- build context

void HevKrBuildOperator::SetJournal(const HevKrRefPtr<HevKrJournal>& journal) {
    if (m_journal != journal) {
        m_journal = journal;
    }
}

void HevKrBuildOperator::SetFeature(const HevKrRefPtr<HevKrFeature>& feature) {
    if (m_feature != feature) {
        m_feature = feature;
    }
}

void HevKrBuildOperator::SetChangeSource(HevKrBaseUnknown* source) {
    if (m_changeSource.Get() != source) {
        m_changeSource = source;
    }
}

// ---------------------------------------------------------------- options

void HevKrBuildOperator::GetSegmentationSettings(int& mode, bool& createBezier, bool& direct) const {
    const int s = ListInt(m_list.Get(), u"Segmentation");
    // FeatureCreateBezier concerns the feature's result and is also what GetResult tests.
    // CreateBezier, read by IsCreateBezier, is a separate parameter for the datum flags.
    createBezier = ListBool(m_list.Get(), u"FeatureCreateBezier");
    // The stored number is not the mode: 1 and 2 both give mode 1 and differ only in direct, while
    // 3, 4 and 5 give 4, 2 and 3. An unlisted number passes through, so 7 gives mode 7 with direct
    // false.
    switch (s) {
        case 0: mode = 0; direct = true; break;
        case 1: mode = 1; direct = true; break;
        case 2: mode = 1; direct = false; break;
        case 3: mode = 4; direct = false; break;
        case 4: mode = 2; direct = false; break;
        case 5: mode = 3; direct = true; break;
        default: mode = s; direct = false; break;
    }
}

// Writes the highest U order found among the result's faces to ApproxOrder. The topology
// operator's result has priority over m_result; with neither, the parameter keeps its value.
void HevKrBuildOperator::UpdateApproxOrder() {
    HevKrRefPtr<HevKrTopObject> object;
    GetTopOperatorResult(object);
    if (!object) {
        object = m_result;
    }
    if (!object) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (HevKrIsA<HevKrTopBody>(object.Get())) {
        static_cast<HevKrTopBody*>(object.Get())->GetFaces(faces);
    } else if (HevKrIsA<HevKrTopFace>(object.Get())) {
        faces.emplace_back(static_cast<HevKrTopFace*>(object.Get()));
    }
    // 2 is the lower bound and also the value written when no face yields a NURBS surface. Faces
    // with U orders 4 and 6 give 6.
    int order = 2;
    for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
        HevKrRefPtr<KrxNurbsDiPar> surface;
        if (face && face->GetSurface(surface, true) && surface) {
            order = std::max(order, surface->GetOrderU());
        }
    }
    if (m_list) {
        m_list->SetInt(HevKrWString(u"ApproxOrder"), order);
    }
}

bool HevKrBuildOperator::IsCreateModellingFeature() const {
    return ListBool(m_list.Get(), u"CreateModellingFeature");
}

int HevKrBuildOperator::GetDatumCreationMode() const { return ListInt(m_list.Get(), u"DatumCreationMode"); }

void HevKrBuildOperator::SetDatumCreationMode(int mode) {
    // Writes only to a list that already has the parameter, so none is added. The test also covers
    // a null list.
    if (HasValue(m_list.Get(), HevKrWString(u"DatumCreationMode"))) {
        m_list->SetInt(HevKrWString(u"DatumCreationMode"), mode);
    }
}

int HevKrBuildOperator::GetDatumCreationFlags() {
    if (IsDatumCreationDisabled()) {
        return 0;
    }
    // Bit 1 or 2 tells the kind of datum, 4 asks for disassembly, and the Bezier mode is added
    // from 8 upwards. Individual creation with disassembly and Bezier mode 2 gives 2 | 4 | 16 =
    // 22.
    int flags = IsIndividualDatumCreation() ? 2 : 1;
    if (IsDisassembleDatum()) {
        flags |= 4;
    }
    if (IsCreateBezier()) {
        flags |= 8;
    }
    const int mode = GetCreateBezierMode();
    if (mode != 0) {
        flags |= mode * 8;
    }
    return flags;
}

// Works on any list without an operator, so no overridden hook has a say: it starts from 2, as for
// individual creation, and a null list gives just 2.
int HevKrBuildOperator::GetDatumCreationFlagsOf(const HevKrParList* list) {
    int flags = 2;
    if (list == nullptr) {
        return flags;
    }
    if (ListBool(list, u"DisassembleDatum")) {
        flags |= 4;
    }
    if (ListBool(list, u"CreateBezier")) {
        flags |= 8;
    }
    const int mode = ListInt(list, u"CreateBezierMode");
    if (mode != 0) {
        flags |= mode * 8;
    }
    return flags;
}

// ---------------------------------------------------------------- result

void HevKrBuildOperator::SetResult(const HevKrRefPtr<HevKrTopObject>& result) {
    if (m_result != result) {
        m_result = result;
    }
}

// On false, out is untouched, which lets GetResult keep the built result.
bool HevKrBuildOperator::ConvertToBezier(const HevKrRefPtr<HevKrTopObject>& source,
                                         HevKrRefPtr<HevKrTopObject>& out) {
    if (!source) {
        return false;
    }
    // The converter works on bodies: a face result goes in as a body of
    // that one face.
    HevKrRefPtr<HevKrTopObject> body = source;
    if (!HevKrIsA<HevKrTopBody>(source.Get())) {
        HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(source.Get());
        HevKrRefPtr<HevKrTopCell> cell = source;
        if (!factory || !cell) {
            return false;
        }
        body = factory->CreateBodyFromFaceRef(cell, 1);
        if (!body) {
            return false;
        }
    }
    HevKrRefPtr<HevKrConvertBezierTopOperator> converter;
    CreateConvertBezierTopOperator(converter, m_config.Get());
    converter->input = body;
    HevKrRefPtr<HevKrTopObject> converted;
    converter->Run(converted);
    if (!converted) {
        return false;
    }
    // Only a source that was not a body can return to being a face. If the converter gave several
    // faces, the converted object as a whole is handed out below.
    if (!HevKrIsA<HevKrTopBody>(source.Get()) && converter->convertedFaces.size() == 1 &&
        converter->convertedFaces.front()) {
        // A face the converter kept whole was not converted: the result
        // stays as it is.
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        HevKrRefPtr<HevKrTopBody>(body)->GetFaces(faces);
        // Compares the face that went in with the one that came out. A shared implementation means
        // nothing was converted, and false keeps the source.
        if (faces.size() == 1 && faces.front() && faces.front()->HasSameImpl(converter->convertedFaces.front().Get())) {
            return false;
        }
        // A single face stays a single face.
        out = converter->convertedFaces.front();
        return true;
    }
    out = converted;
    return true;
}

HevKrRefPtr<HevKrTopObject>& HevKrBuildOperator::GetResult() {
    // A result is converted once: the converted result, or one whose
    // conversion gave nothing, is handed out as it is on later calls.
    if (m_result && m_result != m_bezierChecked && HevKrGlobalOptions::Instance() && m_result->GetTag() == 2 &&
        ListBool(m_list.Get(), u"FeatureCreateBezier") && !m_noBezierResult) {
        HevKrRefPtr<HevKrTopObject> converted;
        // Without a converted object the result is kept: dropping it would
        // lose a built feature.
        if (ConvertToBezier(m_result, converted)) {
            m_result = converted;
        }
        // Set after the possible exchange, so it marks the object actually handed out. A new
        // result from SetResult or Assemble differs from it and is checked afresh, without any
        // explicit reset.
        m_bezierChecked = m_result;
    }
    return m_result;
}

// A null reference, or one that yields no topology, empties the result instead of keeping the old
// one.
void HevKrBuildOperator::SetResultFromInfo(const HevKrFeatureInfo* info) {
    HevKrRefPtr<HevKrTopObject> topology;
    if (info != nullptr) {
        info->MakeTopObject(topology);
    }
    m_result = topology;
}

// out is overwritten whatever the outcome, so it can be empty after false. Through AssembleResult
// that applies to m_result itself. True needs both a nonzero status and an object.
bool HevKrBuildOperator::Assemble(const TopObjectList& objects, HevKrRefPtr<HevKrTopObject>& out) {
    auto assembler = HevKrMakeRef<HevKrTopAssembleOperator>(objects, m_journal.Get());
    // Pieces that do not join (results side by side, variants apart from
    // each other) still make the build's result: the assembler hands out
    // their combination, built from copies, as "combined, not joined".
    assembler->Execute();
    HevKrRefPtr<HevKrTopObject> joined;
    int count = 0;
    int status = 0;
    assembler->GetResultInfo(joined, count, &status);
    out = joined;
    return status != 0 && static_cast<bool>(joined);
}

bool HevKrBuildOperator::AssembleResult(const TopObjectList& objects) { return Assemble(objects, m_result); }

// ---------------------------------------------------------------- recreation

bool HevKrBuildOperator::RecreateFeature(HevKrRefPtr<HevKrFeature>& feature, HevKrRefPtr<HevKrParList>& list) {
    // Both outputs are emptied first and stay empty on every failure, so a caller never receives a
    // feature without its list.
    feature.Reset();
    list.Reset();
    if (!m_list) {
        return false;
    }
    HevKrRefPtr<HevKrModelAccess> access = HevKrModelAccess::Instance();
    // Without a model access the feature is made with a null document; whether that is usable is
    // left to the IsValid test below.
    const HevKrPartDocument* document = access ? access->GetPartDocument().Get() : nullptr;
    feature = HevKrMakeRef<HevKrFeature>(m_list->GetName(), document, false);
    if (!feature->IsValid()) {
        feature.Reset();
        return false;
    }
    HevKrRefPtr<HevKrParList> fresh;
    if (!HevKrParFactory::Instance().CreateFromTemplate(m_list->GetName(), fresh) || !fresh) {
        // Without a template the feature cannot be given its list.
        feature.Reset();
        return false;
    }
    // The new feature gets a list of its own, made from the template of the same name, rather than
    // sharing m_list with this operator. It is assigned from m_list before the feature is updated
    // with it.
    HevKrParFactory::Instance().AssignParameter(HevKrRefPtr<HevKrParBase>(fresh), HevKrRefPtr<HevKrParBase>(m_list));
    list = fresh;
    feature->Update(list.Get(), false, 0, nullptr, 0);
    return true;
}

// Morphing, freeforms and disassembly: HevKrBuildOperatorMorph.cpp.
