/*
 * Stands between the parameter tree of a feature and the host feature object behind m_impl,
 * wrapping and unwrapping the HevKrFeatureInfo handles that cross the border. Building collects
 * the referenced objects of the inputs and hands them over with the result body. Update walks the
 * tree and pushes values into the implementation, then publishes the collected results;
 * RestoreInputs walks the same tree and reads the values back. RestoreInputsOnFeature afterwards
 * points input items at their counterparts in the feature. m_impl can be null, in which case
 * methods fall back to a default answer, and many operations do nothing while the model is being
 * restored.
 */
#include "model/features/HevKrFeature.h"

#include "framework/HevKrParBase.h"
#include "framework/HevKrParList.h"
#include "model/document/HevKrModelAccess.h"
#include "model/document/HevKrPartDocumentImpl.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopObject.h"
#include "topology/HevKrTopPath.h"

#include <climits>
#include <cstdint>

namespace {

// Parameter kinds the walks distinguish.
constexpr int kKindFeatureInput = 25;
constexpr int kKindList = 26;
constexpr int kKindArray = 27;
// Marks a parameter that has nothing to store or read back; Update and RestoreInputs pass over it
// and report success.
constexpr int kKindNoValue = 28;

// A parameter tree is a tree; a list that (wrongly) contains itself must not
// make a walk recurse without end.
constexpr int kMaxDepth = 512;

// The last serial handed out. Kept unsigned and compared against INT_MAX, so
// that the counter stops at the largest int instead of wrapping to negative
// (and then repeating) serials.
std::uint32_t g_lastSerial = 0;

// The first call gives 1. INT_MAX is handed out once, and from then on the answer is 0, which
// IsSerialBefore treats as "no serial".
int NextSerial() {
    if (g_lastSerial >= static_cast<std::uint32_t>(INT_MAX)) {
        return 0;
    }
    ++g_lastSerial;
    return static_cast<int>(g_lastSerial);
}

// The kind a walk treats the parameter as: inputs, lists and arrays are
// recognised by their class (a list made without a kind still is a list),
// other parameters by their kind.
int WalkKind(const HevKrParBase* parameter) {
    // The parameter must not be null, because its kind is read below; the walks test for that
    // before they call. The class tests come first so that a matching answer also vouches for the
    // casts the callers make.
    if (dynamic_cast<const HevKrFeatureInput*>(parameter) != nullptr) {
        return kKindFeatureInput;
    }
    if (dynamic_cast<const HevKrParList*>(parameter) != nullptr) {
        return kKindList;
    }
    if (dynamic_cast<const HevKrParArray*>(parameter) != nullptr) {
        return kKindArray;
    }
    const int kind = parameter->GetKind();
    // A parameter that claims a structured kind without being of its class
    // carries nothing a walk could hand on.
    return kind == kKindFeatureInput || kind == kKindList || kind == kKindArray ? kKindNoValue : kind;
}

HevKrFeatureInfoImpl* ImplOf(const HevKrFeatureInfo* reference) {
    // The pointer is borrowed: it is good only as long as something else holds the object. Null
    // stands both for a missing reference and for a reference without an implementation.
    return reference != nullptr ? reference->GetImplPtr() : nullptr;
}

HevKrRefPtr<HevKrFeatureInfo> InfoOver(const HevKrRefPtr<HevKrFeatureInfoImpl>& impl) {
    // A null implementation is wrapped too and gives a non-null handle with nothing behind it. Use
    // InfoOverFound where the caller should see null instead.
    return HevKrMakeRef<HevKrFeatureInfo>(impl);
}

// The handle over an object the implementation found; null when it found none.
HevKrRefPtr<HevKrFeatureInfo> InfoOverFound(const HevKrRefPtr<HevKrFeatureInfoImpl>& impl) {
    return impl ? InfoOver(impl) : HevKrRefPtr<HevKrFeatureInfo>();
}

}  // namespace

// ---- construction

HevKrFeature::HevKrFeature() : m_serialNumber(NextSerial()), m_impl(HevKrMakeRef<HevKrFeatureImpl>()) {}

HevKrFeature::HevKrFeature(const HevKrFeatureInfo& result) : m_serialNumber(NextSerial()) {
    // A reference without an implementation leaves m_impl and the name empty; the feature then has
    // just its serial number.
    if (HevKrFeatureInfoImpl* impl = result.GetImplPtr()) {
        m_impl = HevKrMakeRef<HevKrFeatureImpl>(impl);
        m_name = m_impl->GetName();
    }
}

HevKrFeature::HevKrFeature(const HevKrWString& name, const HevKrPartDocument* partDocument, bool flag, int, int)
    : m_name(name), m_serialNumber(NextSerial()) {
    // Without a part document the feature keeps its name and serial but gets no implementation, so
    // methods that test m_impl give their default answers.
    if (partDocument != nullptr) {
        m_impl = HevKrMakeRef<HevKrFeatureImpl>(name, partDocument->GetImpl().Get(), flag);
    }
}

HevKrFeature::HevKrFeature(HevKrFeatureImpl* impl) : m_serialNumber(NextSerial()), m_impl(impl) {
    if (m_impl) {
        m_name = m_impl->GetName();
    }
}

HevKrFeature::~HevKrFeature() {
    // The result handles are let go before the implementation, whatever order the members are
    // declared in.
    m_spare.Reset();
    m_results.clear();
    m_impl.Reset();
}

bool HevKrFeature::IsSerialBefore(int a, int b) {
    // 0 is the "no serial" value of an exhausted counter: it sorts last.
    if (a == 0 || b == 0) {
        // Thus (5, 0) is true, while (0, 5) and (0, 0) are false. Two missing serials being equal
        // keeps this usable as the ordering of a sort.
        return a != 0 && b == 0;
    }
    // Compared as unsigned, a negative number sorts behind the positive ones: -1 becomes
    // 4294967295.
    return static_cast<std::uint32_t>(a) < static_cast<std::uint32_t>(b);
}

// This turns true as soon as INT_MAX has been handed out, one call before NextSerial first answers
// 0.
bool HevKrFeature::IsSerialExhausted() { return g_lastSerial >= static_cast<std::uint32_t>(INT_MAX); }

// ---- identity and state

bool HevKrFeature::IsSameFeature(const HevKrFeature* other) const {
    if (other == nullptr) {
        return false;
    }
    const HevKrFeatureImpl* mine = m_impl.Get();
    const HevKrFeatureImpl* theirs = other->m_impl.Get();
    if (mine == nullptr || theirs == nullptr) {
        // Two features that both lack an implementation count as the same; if just one lacks it,
        // they differ.
        return mine == theirs;
    }
    // Identical pointers settle the question cheaply; IsEqual is asked because two implementation
    // objects may still denote one feature.
    return mine == theirs || mine->IsEqual(theirs);
}

bool HevKrFeature::IsValid() const { return m_impl && m_impl->IsValid(); }

bool HevKrFeature::IsPending() const { return m_impl && m_impl->IsPending(); }

// The default is the opposite of the one in IsValid: a feature without an implementation has
// nothing to bring up to date, so it counts as current.
bool HevKrFeature::IsUpToDate() const { return !m_impl || m_impl->IsUpToDate(); }

bool HevKrFeature::IsInterruptFeature() const { return !m_impl || m_impl->IsInterruptFeature(); }

const HevKrWString& HevKrFeature::GetDescription() {
    if (m_impl) {
        // The text is fetched anew on each call into the member whose reference is returned. A
        // caller that wants to keep it must copy it, since the next call writes over it.
        m_impl->FillDescription(m_description);
    }
    return m_description;
}

// ---- result references

void HevKrFeature::GetFeatureInfo(HevKrRefPtr<HevKrFeatureInfo>& out) const {
    // The handle is never null here. A missing implementation or result shows up as a handle with
    // a null implementation, whereas GetReferenceObject answers with a null handle.
    out = InfoOver(m_impl ? m_impl->GetResultInfo() : HevKrRefPtr<HevKrFeatureInfoImpl>());
}

void HevKrFeature::GetReferenceObject(HevKrRefPtr<HevKrFeatureInfo>& out) const {
    out = m_impl ? InfoOverFound(m_impl->GetReferenceObject()) : HevKrRefPtr<HevKrFeatureInfo>();
}

void HevKrFeature::FindResultInfo(HevKrRefPtr<HevKrFeatureInfo>& out, const HevKrFeatureInfo* reference,
                                  const HevKrTopObject* holder) const {
    // Clearing first means that each early return leaves null and not an old result. It also means
    // that the reference must not be kept alive by "out" alone.
    out = nullptr;
    // The holder only has to exist; the lookup below goes by the reference alone.
    if (!HevKrModelAccess::IsNotRestoring() || reference == nullptr || holder == nullptr || !m_impl) {
        return;
    }
    out = InfoOverFound(m_impl->GetCounterpart(ImplOf(reference)));
}

void HevKrFeature::FindResultAccess(HevKrRefPtr<HevKrBRepAccess>& out, const HevKrFeatureInfo* reference,
                                    const HevKrTopPath* path) const {
    out = nullptr;
    if (!HevKrModelAccess::IsNotRestoring() || reference == nullptr || path == nullptr || !m_impl) {
        return;
    }
    HevKrRefPtr<HevKrFeatureInfoImpl> counterpart = m_impl->GetCounterpart(ImplOf(reference));
    if (!counterpart) {
        return;
    }
    // The counterpart found in the feature becomes the base of the access and the given reference
    // its replacement. Handle and path are new objects made from the caller's, so the access does
    // not hold on to those passed in.
    HevKrRefPtr<HevKrBRepAccess> access = HevKrMakeRef<HevKrBRepAccess>();
    HevKrRefPtr<HevKrFeatureInfo> base = InfoOver(counterpart);
    HevKrRefPtr<HevKrFeatureInfo> replacement = HevKrMakeRef<HevKrFeatureInfo>(*reference);
    HevKrRefPtr<HevKrTopPath> pathCopy = HevKrMakeRef<HevKrTopPath>(*path);
    access->SetFeatureInfo(base.Get());
    access->SetReplacementInfo(replacement.Get());
    access->SetPath(pathCopy.Get());
    out = access;
}

bool HevKrFeature::IsOwnObject(const HevKrFeatureInfo* reference) const {
    return m_impl && reference != nullptr && m_impl->IsOwnObject(ImplOf(reference));
}

bool HevKrFeature::IsResultObject(const HevKrFeatureInfo* reference) const {
    return m_impl && reference != nullptr && m_impl->IsResultObject(ImplOf(reference));
}

void HevKrFeature::GetChangeSource(HevKrRefPtr<HevKrFeatureInfo>& out) const {
    out = m_impl ? InfoOverFound(m_impl->GetChangeSource()) : HevKrRefPtr<HevKrFeatureInfo>();
}

bool HevKrFeature::AssignResultInfo(const HevKrFeatureInfo* reference, bool flag) {
    // A null reference is not refused here as in IsOwnObject, but handed on as a null
    // implementation.
    return m_impl && m_impl->AssignResultInfo(ImplOf(reference), flag);
}

void HevKrFeature::GetAssignedInfo(HevKrRefPtr<HevKrFeatureInfo>& out) const {
    out = m_impl ? InfoOverFound(m_impl->GetAssignedInfo()) : HevKrRefPtr<HevKrFeatureInfo>();
}

// ---- counts

int HevKrFeature::GetInputValueCount(const HevKrParList* list) const {
    return m_impl ? m_impl->GetInputValueCount(list) : 0;
}

int HevKrFeature::GetModifiedInputValueCount(const HevKrParList* list) const {
    return m_impl ? m_impl->GetModifiedInputValueCount(list) : 0;
}

// ---- building

bool HevKrFeature::PrepareJournal(const HevKrParList* list, HevKrRefPtr<HevKrJournal>& journal, bool) {
    ImplList inputs;
    CollectInputImpls(list, inputs);
    return m_impl && m_impl->PrepareBuild(list, journal);
}

bool HevKrFeature::CreateDatum(int flags, const HevKrTopObject* object) {
    // At least one of the two lowest bits must be set, otherwise nothing is written. For flags 13
    // bit 0 passes this test, bit 2 gives true for the second argument, and (13 >> 3) & 3 gives 1
    // for the third.
    if (!HevKrModelAccess::IsNotRestoring() || !m_impl || (flags & 3) == 0) {
        return false;
    }
    return m_impl->WriteDatum(object, (flags & 4) != 0, (flags >> 3) & 3);
}

bool HevKrFeature::CreateResult(const HevKrTopObject* object, bool flag, int flags, bool* written) {
    bool done = false;
    if (HevKrModelAccess::IsNotRestoring() && m_impl) {
        const bool disassemble = (flags & 4) != 0;
        const int bezierMode = (flags >> 3) & 3;
        // In this mode "done" stays false although the bodies are handed over, so a false answer
        // does not by itself mean a failure. Flags 0x2C, for example, take this branch with
        // disassemble set and a Bezier mode of 1.
        if ((flags & 0x20) != 0) {
            // The result and its inputs are written by CreateResultAndInputs;
            // here the bodies are only handed over.
            m_impl->HandResultBody(object, flag, disassemble, bezierMode);
            HevKrRefPtr<HevKrTopBody> empty = HevKrTopFactory::Instance()->CreateEmptyBody(false);
            m_impl->HandResultBody(empty.Get(), flag, disassemble, bezierMode);
        } else {
            // The list goes in empty, so the result is written without any input objects;
            // CreateResultAndInputs passes those of its input.
            ImplList list;
            done = m_impl->WriteResult(object, disassemble, bezierMode, list);
        }
    }
    if (written != nullptr) {
        *written = done;
    }
    return done;
}

bool HevKrFeature::CreateResultAndInputs(const HevKrTopObject* object, bool flag, int flags, bool withoutInputs,
                                         HevKrFeatureInput* input) {
    if (!HevKrModelAccess::IsNotRestoring()) {
        return false;
    }
    bool result = false;
    const int bezierMode = (flags >> 3) & 3;
    // withoutInputs skips the whole write and not just the inputs: the answer is then false, yet
    // the empty body below is still handed over.
    if (!withoutInputs && m_impl) {
        ImplList list;
        CollectItemImpls(input, list);
        result = m_impl->WriteResult(object, (flags & 4) != 0, bezierMode, list);
        if (input != nullptr) {
            // The input is filled again from the list as it stands after the write. The new items
            // carry only a base reference, so paths and replacements of the earlier items are gone
            // afterwards.
            FillInputFromImpls(input, list);
        }
        // Read after the write, so that the stored description belongs to the feature as just
        // written.
        m_impl->FillDescription(m_description);
    }
    if (m_impl) {
        HevKrRefPtr<HevKrTopBody> empty = HevKrTopFactory::Instance()->CreateEmptyBody(false);
        m_impl->HandResultBody(empty.Get(), flag, (flags & 4) != 0, bezierMode);
    }
    return result;
}

bool HevKrFeature::SetInputValues(const HevKrFeatureInput* input) {
    if (!m_impl || input == nullptr) {
        return false;
    }
    ImplList items;
    // Items without an implementation are left out, so fewer objects may be passed on than the
    // input has items.
    CollectItemImpls(input, items);
    return m_impl->SetInputValues(input->GetName(), input->GetPersistMode(), items, input->GetUpdateMode() == 3);
}

void HevKrFeature::SetFeatureConfigKey(HevKrParList* list) {
    if (m_impl) {
        m_impl->MarkConfiguration(list);
    }
}

namespace {

void AttachInputsAt(HevKrParList* list, int depth) {
    if (list == nullptr || depth > kMaxDepth) {
        return;
    }
    const int count = list->GetChildCount();
    for (int i = 0; i < count; ++i) {
        HevKrParBase* child = list->GetChildAt(i);
        if (auto* input = dynamic_cast<HevKrFeatureInput*>(child)) {
            // This mark is what CollectInputImplsAt looks for; an input without it is left out
            // when the feature gathers its objects. Neither walk enters arrays.
            input->SetCollectedByFeature(true);
        } else if (auto* sub = dynamic_cast<HevKrParList*>(child)) {
            AttachInputsAt(sub, depth + 1);
        }
    }
}

void ResetInputsAt(HevKrParBase* parameter, int depth) {
    if (parameter == nullptr || depth > kMaxDepth) {
        return;
    }
    // WalkKind answers these kinds only after checking the class, which is what the static casts
    // below rely on. Plain values fall to the default and keep what they hold.
    switch (WalkKind(parameter)) {
    case kKindFeatureInput:
        static_cast<HevKrFeatureInput*>(parameter)->RemoveAllBRepAccesses();
        break;
    case kKindList: {
        auto* list = static_cast<HevKrParList*>(parameter);
        const int count = list->GetChildCount();
        for (int i = 0; i < count; ++i) {
            ResetInputsAt(list->GetChildAt(i), depth + 1);
        }
        break;
    }
    case kKindArray:
        // An array loses its elements instead of having each one reset; RestoreInputsAt adds them
        // again as it needs them.
        static_cast<HevKrParArray*>(parameter)->RemoveElements(false, false);
        break;
    default:
        break;
    }
}

}  // namespace

void HevKrFeature::AttachInputs(HevKrParList* list, bool /*flag*/) { AttachInputsAt(list, 0); }

// ---- update propagation and notifications

void HevKrFeature::SetUpdatePending(bool flag) {
    if (m_impl && HevKrModelAccess::IsNotRestoring()) {
        m_impl->SetUpdatePending(flag);
    }
}

void HevKrFeature::PropagateUpdate(bool flag, int level, bool update) {
    if (!HevKrModelAccess::IsNotRestoring()) {
        return;
    }
    HevKrRefPtr<HevKrModelAccess> access = HevKrModelAccess::Instance();
    if (!access) {
        return;
    }
    if (level == -1) {
        // The global mark is set even when this feature has no implementation to propagate
        // through.
        HevKrModelAccess::MarkGlobalUpdateFeatures(true);
    }
    if (m_impl) {
        // Stays null when the access has no current part document; the implementation is called
        // all the same and has to cope with that.
        HevKrPartDocumentImpl* document = nullptr;
        if (const HevKrRefPtr<HevKrPartDocument>& part = access->GetPartDocument()) {
            document = part->GetImpl().Get();
        }
        m_impl->PropagateUpdate(flag, level, update, document);
    }
}

void HevKrFeature::NotifyResult(bool flag) {
    if (m_impl && HevKrModelAccess::IsNotRestoring()) {
        m_impl->NotifyResult(flag);
    }
}

bool HevKrFeature::IsUpdateLevelEnabled() { return HevKrFeatureImpl::IsUpdateLevelEnabled(); }

bool HevKrFeature::HasChangedObjects(const HevKrFeatureInfo* object) const {
    return m_impl && HevKrModelAccess::IsNotRestoring() && m_impl->HasChangedObjects(ImplOf(object));
}

void HevKrFeature::SetDisplayName(const HevKrWString& name) {
    if (m_impl) {
        m_impl->SetDisplayName(name);
    }
}

void HevKrFeature::NotifyChanged() {
    if (m_impl) {
        m_impl->NotifyChanged();
    }
}

void HevKrFeature::NotifyDialogOK() {
    if (m_impl) {
        m_impl->NotifyDialogOK();
    }
}

bool HevKrFeature::OnCommandEnd() { return m_impl && m_impl->OnCommandEnd(); }

// ---- attributes

bool HevKrFeature::HasAttribute(const HevKrWString& name, std::vector<int>& values) const {
    return m_impl && m_impl->HasAttribute(name, values);
}

bool HevKrFeature::ClearAttribute(const HevKrWString& name) { return m_impl && m_impl->ClearAttribute(name); }

bool HevKrFeature::SetAttribute(const HevKrWString& name, bool value) {
    return m_impl && m_impl->SetAttribute(name, value);
}

// ---- collecting references

void HevKrFeature::CollectItemImpls(const HevKrFeatureInput* input, ImplList& out) {
    if (input == nullptr) {
        return;
    }
    for (const HevKrRefPtr<HevKrBRepAccess>& item : input->GetItems()) {
        if (!item) {
            continue;
        }
        // The effective reference of the item is taken. Items without an implementation are
        // dropped, so three items of which the second is empty give two entries, and positions in
        // "out" do not match those in the input. Entries already in "out" stay.
        if (HevKrFeatureInfoImpl* impl = ImplOf(item->GetEffectiveInfo())) {
            out.emplace_back(impl);
        }
    }
}

namespace {

void CollectInputImplsAt(const HevKrParList* list, HevKrFeature::ImplList& out, int depth) {
    if (list == nullptr || depth > kMaxDepth) {
        return;
    }
    const int count = list->GetChildCount();
    for (int i = 0; i < count; ++i) {
        const HevKrParBase* child = list->GetChildAt(i);
        // A list that is not persistent drops out together with everything below it.
        if (child == nullptr || !child->IsPersistent()) {
            continue;
        }
        if (const auto* input = dynamic_cast<const HevKrFeatureInput*>(child)) {
            if (input->IsCollectedByFeature()) {
                HevKrFeature::CollectItemImpls(input, out);
            }
        } else if (const auto* sub = dynamic_cast<const HevKrParList*>(child)) {
            CollectInputImplsAt(sub, out, depth + 1);
        }
    }
}

}  // namespace

void HevKrFeature::CollectInputImpls(const HevKrParList* list, ImplList& out) { CollectInputImplsAt(list, out, 0); }

void HevKrFeature::FillInputFromImpls(HevKrFeatureInput* input, const ImplList& objects) {
    if (input == nullptr) {
        return;
    }
    // The old items go first, so an empty object list leaves an empty input.
    input->RemoveAllBRepAccesses();
    for (const HevKrRefPtr<HevKrFeatureInfoImpl>& object : objects) {
        if (!object) {
            // An item without reference, which the input refuses anyway.
            continue;
        }
        HevKrRefPtr<HevKrFeatureInfo> reference = InfoOver(object);
        HevKrRefPtr<HevKrBRepAccess> access = HevKrMakeRef<HevKrBRepAccess>();
        access->SetFeatureInfo(reference.Get());
        input->AddBRepAccess(access.Get());
    }
}

// ---- the update walk

bool HevKrFeature::Update(HevKrParBase* parameter, bool stateOnly, int valueMode, const HevKrFeatureInfo* reference,
                          int depth) {
    if (depth == 0 && !stateOnly && m_impl) {
        // Only the outermost call opens a pass, and it does so before the conditions below are
        // tested. RefreshResults ends the pass even when nothing was walked, so the two calls stay
        // paired.
        m_impl->BeginUpdatePass();
    }
    bool result = true;
    // A walk over states only has to stay out of a restore, while one that stores inputs and
    // values needs an idle model. If the condition fails, the answer is still true although
    // nothing was stored.
    const bool gateOpen = stateOnly ? HevKrModelAccess::IsNotRestoring() : HevKrModelAccess::IsIdle();
    if (parameter != nullptr && gateOpen && depth <= kMaxDepth) {
        // With mode 0 the parameter's own persist mode decides and must be 2; mode 1 selects it in
        // any case, and any other mode does not. The outcome matters only to a state-only walk.
        const bool selected = valueMode == 0 ? parameter->GetPersistMode() == 2 : valueMode == 1;
        HevKrFeatureInfoImpl* referenceImpl = ImplOf(reference);
        switch (WalkKind(parameter)) {
        case kKindFeatureInput: {
            auto* input = dynamic_cast<HevKrFeatureInput*>(parameter);
            if (!stateOnly && input != nullptr) {
                // True for an input with at most one item that came from the system or from a
                // result. Two items make it false, whatever their source.
                const bool single = input->GetBRepAccessCount() <= 1 &&
                                    (input->IsAssignedBySystem() || input->IsFilledFromResult());
                ImplList items;
                CollectItemImpls(input, items);
                result = m_impl && m_impl->UpdateInput(referenceImpl, input->GetName(), items,
                                                       input->GetPersistMode(), single, input->GetUpdateMode() == 3);
            }
            break;
        }
        case kKindList: {
            auto* list = dynamic_cast<HevKrParList*>(parameter);
            // Only lists in update mode 2 are entered; the children of others are left alone and
            // the answer stays true. RestoreInputsAt applies the same rule, and the two must agree
            // for stored values to be found again.
            if (list != nullptr && list->GetUpdateMode() == 2) {
                const int count = list->GetChildCount();
                for (int i = 0; i < count; ++i) {
                    HevKrParBase* child = list->GetChildAt(i);
                    if (child != nullptr && child->IsPersistent()) {
                        result = Update(child, stateOnly, valueMode, reference, depth + 1);
                    }
                }
            }
            break;
        }
        case kKindArray: {
            auto* array = dynamic_cast<HevKrParArray*>(parameter);
            if (array == nullptr || array->GetUpdateMode() != 0 || (stateOnly && !selected)) {
                break;
            }
            // Once an array is selected in a state-only walk, mode 1 carries the selection to its
            // elements, so that their own persist modes no longer shut them out. A full walk just
            // passes its mode on.
            const int elementMode = stateOnly ? 1 : valueMode;
            const int count = array->GetCount();
            for (int i = 0; i < count; ++i) {
                // The element is fetched through the active index, so the last element is the
                // active one after the walk.
                array->SetActiveIndex(i);
                HevKrRefPtr<HevKrParBase> element;
                array->GetActiveElement(element);
                HevKrRefPtr<HevKrFeatureInfoImpl> elementReference;
                if (m_impl) {
                    result = m_impl->UpdateArrayElement(referenceImpl, i, elementReference);
                }
                // An element is entered only if the implementation supplied a reference for it.
                // That reference takes the place of the array's own for everything inside the
                // element, which ties nested values to their element.
                if (elementReference) {
                    // The handle is held in a local because the recursion receives only a raw
                    // pointer to it.
                    HevKrRefPtr<HevKrFeatureInfo> info = InfoOver(elementReference);
                    result = Update(element.Get(), stateOnly, elementMode, info.Get(), depth + 1);
                }
            }
            // An array without elements is closed as well, which lets the implementation see that
            // the count is zero; an array skipped above never gets here.
            if (m_impl) {
                m_impl->EndArrayUpdate(referenceImpl);
            }
            break;
        }
        case kKindNoValue:
            break;
        default:
            if (!stateOnly || selected) {
                result = m_impl && m_impl->UpdateValue(parameter, referenceImpl);
            }
            break;
        }
    }
    if (depth == 0) {
        // Done once, after the outermost call, and also when the parameter was null or the model
        // was busy.
        RefreshResults();
    }
    return result;
}

void HevKrFeature::RefreshResults() {
    // The results are built anew each time. Without an implementation the list is left empty and
    // no event goes out.
    m_results.clear();
    if (!m_impl) {
        return;
    }
    ImplList collected;
    m_impl->GetCollectedResults(collected);
    for (const HevKrRefPtr<HevKrFeatureInfoImpl>& object : collected) {
        if (object) {
            m_results.push_back(InfoOver(object));
        }
    }
    // A listener may let go of this handle: both stay alive until the pass
    // is ended.
    const HevKrRefPtr<HevKrFeature> self(this);
    const HevKrRefPtr<HevKrFeatureImpl> impl = m_impl;
    // Listeners are told only when there are results, and while the pass is still open; it ends
    // after they have all returned.
    if (!m_results.empty()) {
        Publish(HevKrUpdateNavigEvent(), 0);
    }
    impl->EndUpdatePass();
}

// ---- the restore walks

bool HevKrFeature::RestoreFeatureInput(HevKrFeatureInput* input, const HevKrFeatureInfo* reference) {
    // Restored items are added to those the input already has, so ResetInputs has to run first
    // where the old ones should go.
    input->SetUnresolvedCount(0);
    ImplList objects;
    int persistMode = input->GetPersistMode();
    bool assigned = false;
    if (m_impl) {
        // The persist mode goes in with the current value and may come back changed; it is written
        // to the input below in either case.
        assigned = m_impl->RestoreInput(ImplOf(reference), input->GetName(), objects, persistMode);
    }
    input->SetPersistMode(persistMode);
    input->SetAssignedBySystem(assigned);
    HevKrFeatureImpl::PathList paths;
    if (m_impl) {
        // Paths and objects belong together by position, so the paths are asked for straight after
        // RestoreInput has supplied the objects.
        m_impl->GetRestorePaths(paths);
    }
    int unresolved = 0;
    // Only complete pairs are used: with three objects and two paths the loop runs twice. Without
    // an implementation both lists are empty, so the loop body can use m_impl untested.
    const size_t count = objects.size() < paths.size() ? objects.size() : paths.size();
    for (size_t i = 0; i < count; ++i) {
        const HevKrRefPtr<HevKrFeatureInfoImpl>& object = objects[i];
        if (!object) {
            continue;
        }
        // An object that can't be refreshed is counted and gets no item, whereas an empty entry is
        // skipped without being counted.
        if (!object->Refresh()) {
            ++unresolved;
            continue;
        }
        HevKrRefPtr<HevKrFeatureInfo> info = InfoOver(object);
        HevKrRefPtr<HevKrBRepAccess> access = HevKrMakeRef<HevKrBRepAccess>();
        bool taken = true;
        // For this kind the restored object is the replacement, and its counterpart in the feature
        // has to be found as the base. If there is none, or it can't be refreshed, the item is
        // dropped and does not add to the unresolved count.
        if (info->GetKindCode() == 8) {
            access->SetReplacementInfo(info.Get());
            HevKrRefPtr<HevKrFeatureInfoImpl> counterpart = m_impl->GetCounterpart(object.Get());
            taken = counterpart && counterpart->Refresh();
            if (taken) {
                HevKrRefPtr<HevKrFeatureInfo> base = InfoOver(counterpart);
                access->SetFeatureInfo(base.Get());
            }
        } else {
            access->SetFeatureInfo(info.Get());
        }
        if (taken) {
            access->SetPath(paths[i].Get());
            input->AddBRepAccess(access.Get());
        }
    }
    input->SetUnresolvedCount(unresolved);
    // The answer is true even when objects were lost; a caller that needs to know reads the
    // unresolved count of the input.
    return true;
}

bool HevKrFeature::RestoreInputs(HevKrParBase* parameter, const HevKrFeatureInfo* reference, bool flag) {
    return RestoreInputsAt(parameter, reference, flag, 0);
}

bool HevKrFeature::RestoreInputsAt(HevKrParBase* parameter, const HevKrFeatureInfo* reference, bool flag,
                                   int depth) {
    // A missing parameter or one nested too deeply counts as restored, since there is nothing to
    // read back.
    if (parameter == nullptr || depth > kMaxDepth) {
        return true;
    }
    HevKrFeatureInfoImpl* referenceImpl = ImplOf(reference);
    switch (WalkKind(parameter)) {
    case kKindNoValue:
        return true;
    case kKindFeatureInput: {
        auto* input = dynamic_cast<HevKrFeatureInput*>(parameter);
        return input == nullptr || RestoreFeatureInput(input, reference);
    }
    case kKindList: {
        auto* list = dynamic_cast<HevKrParList*>(parameter);
        bool result = true;
        if (list != nullptr && list->GetUpdateMode() == 2) {
            const int count = list->GetChildCount();
            for (int i = 0; i < count; ++i) {
                HevKrParBase* child = list->GetChildAt(i);
                if (child != nullptr && child->IsPersistent()) {
                    result = RestoreInputsAt(child, reference, flag, depth + 1);
                }
            }
        }
        return result;
    }
    case kKindArray: {
        auto* array = dynamic_cast<HevKrParArray*>(parameter);
        if (array == nullptr || array->GetUpdateMode() != 0) {
            return true;
        }
        ImplList elements;
        if (m_impl) {
            // Each entry received stands for the array element at the same position and serves as
            // the reference for whatever that element contains.
            m_impl->RestoreArray(referenceImpl, array->GetName(), 2, elements);
        }
        bool result = true;
        const int count = static_cast<int>(elements.size());
        for (int i = 0; i < count; ++i) {
            if (!elements[i]) {
                continue;
            }
            if (i >= array->GetCount()) {
                array->AddElement(-1, -1, false);
                // The count is tested again because AddElement need not have made the array long
                // enough; without the test the active index could be set past the end.
                if (i >= array->GetCount()) {
                    continue;
                }
            }
            array->SetActiveIndex(i);
            HevKrRefPtr<HevKrParBase> element;
            array->GetActiveElement(element);
            HevKrRefPtr<HevKrFeatureInfo> info = InfoOver(elements[i]);
            result = RestoreInputsAt(element.Get(), info.Get(), flag, depth + 1);
        }
        return result;
    }
    default: {
        if (!m_impl) {
            return false;
        }
        int persistMode = parameter->GetPersistMode();
        const bool result = m_impl->RestoreValue(parameter, referenceImpl, persistMode);
        // The mode is written back even if the value could not be restored; it is then whatever
        // the implementation left in the variable.
        parameter->SetPersistMode(persistMode);
        return result;
    }
    }
}

void HevKrFeature::ResetInputs(HevKrParBase* parameter) { ResetInputsAt(parameter, 0); }

bool HevKrFeature::RestoreItemOnFeature(HevKrBRepAccess* item, bool force) const {
    if (item == nullptr) {
        return false;
    }
    // Without force, only an item that already has a replacement, and one that is not a
    // sub-object, is looked up again. Force also takes in items that have had no replacement so
    // far.
    if (!force) {
        const HevKrFeatureInfo* replacement = item->GetReplacementInfo();
        if (replacement == nullptr || replacement->IsSubObject()) {
            return false;
        }
    }
    const HevKrFeatureInfo* base = item->GetFeatureInfo();
    const HevKrTopPath* path = item->GetPath();
    if (base == nullptr || path == nullptr) {
        return false;
    }
    HevKrRefPtr<HevKrTopObject> cell;
    path->GetLowestEntity(cell);
    // An object the feature owns itself needs no counterpart, and a path without a lowest entity
    // gives FindResultInfo no holder to work with.
    if (!cell || IsOwnObject(base)) {
        return false;
    }
    HevKrRefPtr<HevKrFeatureInfo> found;
    FindResultInfo(found, base, cell.Get());
    // Nothing is found while the model is being restored either; the item then keeps the
    // replacement it had.
    if (!found) {
        return false;
    }
    // Only the replacement changes. Base and path stay, so the item can be mapped again after the
    // next build.
    item->SetReplacementInfo(found.Get());
    return true;
}

void HevKrFeature::RestoreInputOnFeature(HevKrFeatureInput* input, bool force) {
    // A copy of the item list: an item's change must not disturb the walk.
    const HevKrFeatureInput::ItemList items = input->GetItems();
    for (const HevKrRefPtr<HevKrBRepAccess>& item : items) {
        RestoreItemOnFeature(item.Get(), force);
    }
}

void HevKrFeature::RestoreParameterOnFeature(HevKrParBase* parameter, bool force, int depth) {
    if (parameter == nullptr || depth > kMaxDepth) {
        return;
    }
    // This walk goes by class alone: unlike Update and RestoreInputs it looks at neither
    // persistence nor update mode, so it also reaches children that those two pass over.
    if (auto* input = dynamic_cast<HevKrFeatureInput*>(parameter)) {
        RestoreInputOnFeature(input, force);
    } else if (auto* list = dynamic_cast<HevKrParList*>(parameter)) {
        const int count = list->GetChildCount();
        for (int i = 0; i < count; ++i) {
            RestoreParameterOnFeature(list->GetChildAt(i), force, depth + 1);
        }
    } else if (auto* array = dynamic_cast<HevKrParArray*>(parameter)) {
        const int count = array->GetCount();
        for (int i = 0; i < count; ++i) {
            HevKrRefPtr<HevKrParBase> element;
            // Elements are read by position, without setting the active index as the other array
            // walks do.
            array->GetElementParameter(i, element);
            RestoreParameterOnFeature(element.Get(), force, depth + 1);
        }
    }
}

void HevKrFeature::RestoreInputsOnFeature(HevKrParList* list, bool force) {
    if (list == nullptr) {
        return;
    }
    const int count = list->GetChildCount();
    for (int i = 0; i < count; ++i) {
        // The children start at depth 1 because the list itself counts as level 0, as in the other
        // walks.
        RestoreParameterOnFeature(list->GetChildAt(i), force, 1);
    }
}
