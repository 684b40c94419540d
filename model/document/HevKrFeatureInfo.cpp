/*
 * Forwards the questions and changes made on a reference to a counted implementation object, and
 * gives a neutral answer when there is none. Several references can share one implementation, so a
 * change made through one is seen by the others; copy construction is what separates them.
 * Questions about the feature behind an object go to the feature manager instead, and only for a
 * valid reference. Sub-references and accesses are built as new handles around the implementations
 * handed out.
 */
#include "model/document/HevKrFeatureInfo.h"

#include "kernel/primitives/Krx3DPoint.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "topology/HevKrTopObject.h"

// Starts with an implementation of its own, so that a later assignment has something to write
// into.
HevKrFeatureInfo::HevKrFeatureInfo() : m_impl(HevKrMakeRef<HevKrFeatureInfoImpl>()) {}

// The copy gets its own implementation, so later changes to either reference do not reach the
// other. A source without implementation gives a copy without one.
HevKrFeatureInfo::HevKrFeatureInfo(const HevKrFeatureInfo& other) : HevKrBaseUnknown() {
    if (other.m_impl) {
        m_impl = HevKrMakeRef<HevKrFeatureInfoImpl>(*other.m_impl);
    }
}

// Shares the implementation instead of copying it. Null is allowed and gives a reference that has
// no implementation, as GetParentInfo uses it.
HevKrFeatureInfo::HevKrFeatureInfo(HevKrFeatureInfoImpl* impl) : m_impl(impl) {}

HevKrFeatureInfo::HevKrFeatureInfo(const HevKrRefPtr<HevKrFeatureInfoImpl>& impl) : m_impl(impl) {}

HevKrFeatureInfo::~HevKrFeatureInfo() = default;

// Writes the values into the existing implementation instead of switching to the other one, so
// each reference sharing it changes too. When either side has no implementation nothing is
// assigned: a reference made from null stays empty.
HevKrFeatureInfo& HevKrFeatureInfo::operator=(const HevKrFeatureInfo& other) {
    if (&other != this && m_impl && other.m_impl && m_impl != other.m_impl) {
        *m_impl = *other.m_impl;
    }
    return *this;
}

// Sharing one implementation, or both having none, counts as equal; with one missing the two
// differ. Otherwise the implementations are compared by their contents, so separate copies can be
// equal.
bool HevKrFeatureInfo::operator==(const HevKrFeatureInfo& other) const {
    if (m_impl == other.m_impl) {
        return true;
    }
    if (!m_impl || !other.m_impl) {
        return false;
    }
    return *m_impl == *other.m_impl;
}

bool HevKrFeatureInfo::operator!=(const HevKrFeatureInfo& other) const { return !(*this == other); }

// The new reference has an implementation of its own, shared with no earlier reference to the same
// object.
HevKrRefPtr<HevKrFeatureInfo> HevKrFeatureInfo::FromObject(const CRhinoObject* object) {
    auto impl = HevKrMakeRef<HevKrFeatureInfoImpl>();
    impl->InitObject(object);
    return HevKrMakeRef<HevKrFeatureInfo>(impl);
}

HevKrRefPtr<HevKrFeatureInfo> HevKrFeatureInfo::FromComponent(const CRhinoObject* object,
                                                              const ON_COMPONENT_INDEX& componentIndex) {
    auto impl = HevKrMakeRef<HevKrFeatureInfoImpl>();
    impl->InitObject(object, &componentIndex);
    return HevKrMakeRef<HevKrFeatureInfo>(impl);
}

// Stricter than the equality operator: two references without an object may be equal there, but
// are not the same object here.
bool HevKrFeatureInfo::IsSameObject(const HevKrFeatureInfo* other) const {
    if (other == nullptr || !other->m_impl || !m_impl) {
        return false;
    }
    if (!m_impl->HasObject() || !other->m_impl->HasObject()) {
        return false;
    }
    return *m_impl == *other->m_impl;
}

bool HevKrFeatureInfo::IsValid() const { return m_impl && m_impl->HasObject() && m_impl->HasValidComponent(); }

// A reference without implementation counts as deleted, so this is not simply the opposite of
// IsValid.
bool HevKrFeatureInfo::IsDeleted() const { return !m_impl || m_impl->IsDeleted(); }

// The cell shares the implementation; changes made through it show in this reference.
void HevKrFeatureInfo::GetImpl(HevKrRefPtr<HevKrFeatureInfoImpl>& cell) const { cell = m_impl; }

int HevKrFeatureInfo::GetObjectType() const { return m_impl ? m_impl->GetObjectType() : -1; }

int HevKrFeatureInfo::GetElementCode() const { return m_impl ? m_impl->GetElementCode() : 0; }

int HevKrFeatureInfo::GetRuntimeSerialNumber() const { return m_impl ? m_impl->GetRuntimeSerialNumber() : -1; }

// Answers 0 where GetRuntimeSerialNumber answers -1 for a missing implementation, and also 0 when
// the implementation holds no object.
int HevKrFeatureInfo::GetRuntimeSerialNumberOrZero() const {
    return m_impl && m_impl->HasObject() ? m_impl->GetRuntimeSerialNumber() : 0;
}

int HevKrFeatureInfo::GetComponentNumber() const { return m_impl ? m_impl->GetComponentNumber() : -1; }

ON_COMPONENT_INDEX HevKrFeatureInfo::GetComponentIndexValue() const {
    return m_impl ? m_impl->GetComponentIndex() : ON_COMPONENT_INDEX();
}

HevKrFeatureInfoName HevKrFeatureInfo::GetDisplayName() const {
    return m_impl ? m_impl->GetDisplayName() : HevKrFeatureInfoName();
}

bool HevKrFeatureInfo::IsPlane() const { return m_impl && m_impl->IsPlane(); }
bool HevKrFeatureInfo::IsPoint() const { return m_impl && m_impl->IsPoint(); }
bool HevKrFeatureInfo::IsMesh() const { return m_impl && m_impl->IsMesh(); }
bool HevKrFeatureInfo::IsNurbs() const { return m_impl && m_impl->IsNurbs(); }
bool HevKrFeatureInfo::IsTrim() const { return m_impl && m_impl->IsTrim(); }
// Without implementation this and IsNotHidden answer true, unlike the kind tests above, which
// answer false.
bool HevKrFeatureInfo::IsVisible() const { return !m_impl || m_impl->IsVisible(); }
bool HevKrFeatureInfo::IsNotHidden() const { return !m_impl || m_impl->IsNotHidden(); }
int HevKrFeatureInfo::GetLayerIndex() const { return m_impl ? m_impl->GetLayerIndex() : -1; }
// Without implementation the test stops before the call and the caller's line stays untouched;
// GetPlane and GetPoint work the same way.
bool HevKrFeatureInfo::GetLine(Krx3DLine& line) const { return m_impl && m_impl->GetLine(line); }
bool HevKrFeatureInfo::GetPlane(KrxMatPlane& plane) const { return m_impl && m_impl->GetPlane(plane); }
bool HevKrFeatureInfo::GetPoint(Krx3DPoint& point) const { return m_impl && m_impl->GetPoint(point); }
const CRhinoObject* HevKrFeatureInfo::GetObject() const { return m_impl ? m_impl->GetObject() : nullptr; }

// The cell always receives a new part document handle, even when no part document was found. A
// filled cell therefore does not prove that there is one behind it.
void HevKrFeatureInfo::GetPartDocument(HevKrRefPtr<HevKrPartDocument>& cell) const {
    HevKrRefPtr<HevKrPartDocumentImpl> impl;
    if (m_impl) {
        impl = m_impl->GetPartDocumentImpl();
    }
    cell = HevKrMakeRef<HevKrPartDocument>(impl);
}

// The text is the type name of the feature definition the manager finds for this reference; it is
// empty for an invalid reference or when no definition is found.
HevKrWString HevKrFeatureInfo::GetText() const {
    if (!IsValid()) {
        return HevKrWString();
    }
    const HevKrFeatureDefinition* definition = HevKrFeatureManager::Instance().FindFeature(this);
    return definition != nullptr ? definition->GetTypeName() : HevKrWString();
}

// The result is emptied first, so an invalid reference or one without a feature leaves an empty
// list and no entries from an earlier call.
void HevKrFeatureInfo::GetFeatureInputsOfKind(int kind, std::vector<HevKrRefPtr<HevKrFeatureInfo>>& out) const {
    out.clear();
    if (!IsValid()) {
        return;
    }
    const HevKrFeatureDefinition* definition = HevKrFeatureManager::Instance().FindFeature(this);
    if (definition == nullptr) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> inputs;
    definition->GetInputInfos(inputs, false);
    for (const auto& input : inputs) {
        // Null entries are passed over. An input without implementation reports type -1, so a kind
        // of 0 or more never selects it.
        if (input && input->GetObjectType() == kind) {
            out.push_back(input);
        }
    }
}

HevKrRefPtr<HevKrTopObject> HevKrFeatureInfo::GetTopObject() const {
    return m_impl ? m_impl->GetTopObject() : HevKrRefPtr<HevKrTopObject>();
}

// The cell is replaced only on success; after false it still holds what it held before.
bool HevKrFeatureInfo::MakeTopObject(HevKrRefPtr<HevKrTopObject>& cell) const {
    HevKrRefPtr<HevKrTopObject> made = GetTopObject();
    if (!made) {
        return false;
    }
    cell = std::move(made);
    return true;
}

// As with MakeTopObject, a failure leaves the caller's cell as it was.
bool HevKrFeatureInfo::MakeTopComponent(HevKrRefPtr<HevKrTopCell>& cell) const {
    if (!m_impl) {
        return false;
    }
    HevKrRefPtr<HevKrTopCell> made = m_impl->MakeTopComponent();
    if (!made) {
        return false;
    }
    cell = std::move(made);
    return true;
}

// The list is emptied even when there is no implementation. Each new reference shares the
// implementation it was given, and the order is kept.
void HevKrFeatureInfo::GetSubInfos(std::vector<HevKrRefPtr<HevKrFeatureInfo>>& out) const {
    out.clear();
    if (!m_impl) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrFeatureInfoImpl>> impls;
    m_impl->GetSubInfos(impls);
    out.reserve(impls.size());
    for (const auto& impl : impls) {
        out.push_back(HevKrMakeRef<HevKrFeatureInfo>(impl));
    }
}

// Appends to the list without emptying it, unlike GetSubInfos: with 2 entries on entry and 3
// sub-references, it holds 5 afterwards.
void HevKrFeatureInfo::GetSubAccesses(std::vector<HevKrRefPtr<HevKrBRepAccess>>& out) const {
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> subs;
    GetSubInfos(subs);
    for (const auto& sub : subs) {
        auto access = HevKrMakeRef<HevKrBRepAccess>();
        // The item's reference shares this one's implementation (the whole
        // object); the sub-reference names the face or segment.
        auto whole = HevKrMakeRef<HevKrFeatureInfo>(m_impl);
        access->SetFeatureInfo(whole.Get());
        access->SetReplacementInfo(sub.Get());
        // Both references are set before this call, so the access already knows the whole object
        // and its part when the B-rep is restored.
        access->RestoreBRep();
        out.push_back(std::move(access));
    }
}

bool HevKrFeatureInfo::GetMidPoint(Krx3DPoint& point) const { return m_impl && m_impl->GetMidPoint(point); }

// The result must be checked before the counts and lists are used: without implementation they
// keep the values the caller passed in. The same holds for the points of the two pick methods
// below.
bool HevKrFeatureInfo::GetMeshData(int& faceCount, std::vector<int>& faceData, int& vertexCount,
                                   std::vector<Krx3DPoint>& vertices) const {
    return m_impl && m_impl->GetMeshData(faceCount, faceData, vertexCount, vertices);
}

bool HevKrFeatureInfo::PickPoint(const Krx3DLine& ray, Krx3DPoint& point, bool throughEdges, double tolerance) const {
    return m_impl && m_impl->PickPoint(ray, point, throughEdges, tolerance);
}

bool HevKrFeatureInfo::PickPoints(const Krx3DLine& ray, std::vector<Krx3DPoint>& points, bool throughEdges,
                                  double tolerance) const {
    return m_impl && m_impl->PickPoints(ray, points, throughEdges, tolerance);
}

// Acts on the shared implementation, so the other references holding it are affected as well. No
// result is given.
void HevKrFeatureInfo::DeleteObject() {
    if (m_impl) {
        m_impl->DeleteObject();
    }
}

// Like the other setters without a result, this does nothing when there is no implementation, and
// the caller is not told.
void HevKrFeatureInfo::SetVisible(bool visible) {
    if (m_impl) {
        m_impl->SetVisible(visible);
    }
}

void HevKrFeatureInfo::SetAttributeVisible(bool visible) {
    if (m_impl) {
        m_impl->SetAttributeVisible(visible);
    }
}

void HevKrFeatureInfo::SetName(const HevKrWString& name) {
    if (m_impl) {
        m_impl->SetName(name);
    }
}

// False can also mean that there is no implementation to carry the layer.
bool HevKrFeatureInfo::SetLayerIndex(int layerIndex) { return m_impl && m_impl->SetLayerIndex(layerIndex); }

// Takes over only the component index; the object this reference denotes is not exchanged. Another
// reference without implementation supplies a default index, which replaces the one held here.
void HevKrFeatureInfo::CopyComponentIndex(const HevKrFeatureInfo* other) {
    if (other == nullptr || !m_impl) {
        return;
    }
    m_impl->SetComponentIndex(other->GetComponentIndexValue());
}

// Without implementation there is nothing to refresh, and that counts as success.
bool HevKrFeatureInfo::Refresh() { return m_impl ? m_impl->Refresh() : true; }

void HevKrFeatureInfo::RemoveFeatureStatus() {
    if (m_impl) {
        m_impl->RemoveFeatureStatus();
    }
}

void HevKrFeatureInfo::RemoveWorkingObjectStatus() {
    if (m_impl) {
        m_impl->RemoveWorkingObjectStatus();
    }
}

void HevKrFeatureInfo::SetCreationMode(int mode) {
    if (m_impl) {
        m_impl->SetCreationMode(mode);
    }
}

void HevKrFeatureInfo::SetFeatureStatus(int status) {
    if (m_impl) {
        m_impl->SetFeatureStatus(status);
    }
}

void HevKrFeatureInfo::SetUpstreamState(int state) {
    if (m_impl) {
        m_impl->SetUpstreamState(state);
    }
}

void HevKrFeatureInfo::SetHiddenBySystem(bool hidden) {
    if (m_impl) {
        m_impl->SetHiddenBySystem(hidden);
    }
}

void HevKrFeatureInfo::SetFeatureStatusData(const HevKrFeatureStatusData& data) {
    if (m_impl) {
        m_impl->SetFeatureStatusData(data);
    }
}

bool HevKrFeatureInfo::IsHiddenBySystem() const { return m_impl && m_impl->IsHiddenBySystem(); }
bool HevKrFeatureInfo::IsUpdateAlert() const { return m_impl && m_impl->IsUpdateAlert(); }

void HevKrFeatureInfo::SetUpdateAlert(bool raise) {
    if (m_impl) {
        m_impl->SetUpdateAlert(raise);
    }
}

// The mark is kept behind the shared implementation, so IsSelectionMarked can be asked through
// another reference that shares it.
void HevKrFeatureInfo::SetSelectionMark(bool selected, int value) {
    if (m_impl) {
        m_impl->SetSelectionMark(selected, value);
    }
}

void HevKrFeatureInfo::MarkComponentSelection(int state, bool component, int value) {
    if (m_impl) {
        m_impl->MarkComponentSelection(state, component, value);
    }
}

void HevKrFeatureInfo::UnmarkComponentSelection() {
    if (m_impl) {
        m_impl->UnmarkComponentSelection();
    }
}

void HevKrFeatureInfo::ClearWholeObjectSelection() {
    if (m_impl) {
        m_impl->ClearWholeObjectSelection();
    }
}

bool HevKrFeatureInfo::IsSelectionMarked() const { return m_impl && m_impl->IsSelectionMarked(); }

void HevKrFeatureInfo::SetWorkingObject(bool flag) {
    if (m_impl) {
        m_impl->SetWorkingObject(flag);
    }
}

bool HevKrFeatureInfo::IsWorkingObject() const { return m_impl && m_impl->IsWorkingObject(); }

// The cell gets a reference without implementation, never a null cell. Asked further, that
// reference is invalid, counts as deleted and reports object type -1. The cast gives the null its
// pointer type, so the constructor taking an implementation pointer is chosen.
void HevKrFeatureInfo::GetParentInfo(HevKrRefPtr<HevKrFeatureInfo>& cell) const {
    cell = HevKrMakeRef<HevKrFeatureInfo>(static_cast<HevKrFeatureInfoImpl*>(nullptr));
}

// The answer is always false, yet the cell is still replaced by an empty reference; what it held
// before is released.
bool HevKrFeatureInfo::GetOwnerInfo(HevKrRefPtr<HevKrFeatureInfo>& cell) const {
    cell = HevKrMakeRef<HevKrFeatureInfo>(static_cast<HevKrFeatureInfoImpl*>(nullptr));
    return false;
}
