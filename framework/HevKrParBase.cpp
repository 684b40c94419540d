#include "framework/HevKrParBase.h"
#include "framework/HevKrParList.h"

#include <array>
#include <mutex>
#include <unordered_map>

namespace {

// Process-wide id counters: plain ints (one thread), never reset and never
// decremented. Drawing an id takes the current value, then increments.
std::int32_t g_firstIdCounter = 1;
std::int32_t g_secondIdCounter = 1;

std::int32_t DrawFirstId() { return g_firstIdCounter++; }
std::int32_t DrawSecondId() { return g_secondIdCounter++; }

// The array and the dialog list live above the framework; their identity is
// known here by their class names, which is all an is-a test needs.
constexpr HevKrTypeDescriptor kArrayDescriptor =
    HevKrMakeTypeDescriptor("HevKrParArray", sizeof("HevKrParArray") - 1);
constexpr HevKrTypeDescriptor kDialogListDescriptor =
    HevKrMakeTypeDescriptor("HevKrParUI", sizeof("HevKrParUI") - 1);

bool InsideOf(const HevKrParBase* parameter, const HevKrTypeDescriptor& descriptor) {
    for (const HevKrParBase* p = parameter; p != nullptr; p = p->GetParent()) {
        if (p->IsA(descriptor)) {
            return true;
        }
    }
    return false;
}

}  // namespace


HevKrParBase::HevKrParBase(const char16_t* name, int nameLength, int kind, int persistMode, bool withIds)
    : HevKrParBase(HevKrParName(name, name != nullptr ? nameLength : 0), kind, persistMode, withIds) {}

HevKrParBase::HevKrParBase(const HevKrParName& name, int kind, int persistMode, bool withIds)
    : m_persistent(persistMode != 0), m_name(name), m_kind(kind) {
    if (withIds) {
        m_firstId = DrawFirstId();
        m_secondId = DrawSecondId();
    }
    SetPersistMode(persistMode);
}

HevKrParBase::HevKrParBase(const HevKrWString& name) : m_name(name) {}

HevKrParBase::HevKrParBase(const HevKrParName& name) : m_name(name) {}

HevKrParBase::HevKrParBase(const HevKrParBase& other) : HevKrEventSubscriber(other), m_name(other.m_name) {
    // In a constructor the virtual call reaches this class's copy.
    HevKrParBase::CopyAttributesFrom(&other);
}

HevKrParBase::~HevKrParBase() {
    m_kind = HevKrParKindUntyped;
    m_fieldCodes = 0;
    m_firstId = 0;
    m_secondId = 0;
    m_parent = nullptr;
    DropRare();
}

namespace {

// The rare fields of the parameters that have set one, by parameter. Guarded,
// as every parameter of the process shares it; never destroyed, so that
// parameters of static lifetime may end their entries after every other
// static is gone.
struct RareTable {
    std::mutex mutex;
    std::unordered_map<const void*, std::array<std::int32_t, 5>> fields;
};

RareTable& TheRareTable() {
    static RareTable* table = new RareTable();
    return *table;
}

}  // namespace

const HevKrParBase::RareFields& HevKrParBase::Rare() const {
    static_assert(sizeof(RareFields) == sizeof(std::array<std::int32_t, 5>), "five 32-bit fields");
    RareTable& table = TheRareTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    return *reinterpret_cast<const RareFields*>(table.fields.at(this).data());
}

HevKrParBase::RareFields& HevKrParBase::EditRare() {
    RareTable& table = TheRareTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (!m_hasRare) {
        table.fields.emplace(this, std::array<std::int32_t, 5>{-1, -1, 2, HevKrParKindUntyped, 0});
        m_hasRare = true;
    }
    return *reinterpret_cast<RareFields*>(table.fields.at(this).data());
}

void HevKrParBase::DropRare() {
    if (!m_hasRare) {
        return;
    }
    RareTable& table = TheRareTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.fields.erase(this);
    m_hasRare = false;
}

void HevKrParBase::SetKind(int kind) {
    const int category = GetCategory();
    m_kind = kind;
    SetCategory(category);
}

void HevKrParBase::SetCategory(int category) {
    if (category == HevKrParCategoryOfKind(m_kind)) {
        m_fieldCodes &= static_cast<std::uint8_t>(~kOwnCategory);
        return;
    }
    EditRare().category = category;
    m_fieldCodes |= kOwnCategory;
}

void HevKrParBase::SetPersistMode(int mode) {
    m_fieldCodes &= static_cast<std::uint8_t>(~(kPersistModeOne | kPersistModeApart));
    if (mode == 0) {
        return;
    }
    if (mode == 1) {
        m_fieldCodes |= kPersistModeOne;
        return;
    }
    EditRare().persistMode = mode;
    m_fieldCodes |= kPersistModeApart;
}

void HevKrParBase::SetElementIndex(int index) {
    if (m_hasRare || index != -1) {
        EditRare().elementIndex = index;
    }
}

void HevKrParBase::SetElementKey(int key) {
    if (m_hasRare || key != -1) {
        EditRare().elementKey = key;
    }
}

void HevKrParBase::SetUpdateMode(int mode) {
    if (m_hasRare || mode != 2) {
        EditRare().updateMode = mode;
    }
}

bool HevKrParBase::HasSameId(const HevKrParBase* other) const {
    return other != nullptr && other->m_secondId == m_secondId;
}

bool HevKrParBase::HasDynamicAttributes() const { return false; }

void HevKrParBase::OnChildChanged(HevKrParBase*, int, int, bool) {}

void HevKrParBase::UpdateDependencies(int firstId, bool fromUI) {
    if (m_parent != nullptr) {
        // The parent stays alive for the call even if a handler drops it.
        HevKrRefPtr<HevKrParBase> parent(m_parent);
        parent->UpdateDependencies(firstId, fromUI);
    }
}

void HevKrParBase::ClearChanged() {}

HevKrWString HevKrParBase::GetFullName() const {
    return m_parent != nullptr ? m_parent->GetFullName() : HevKrWString();
}

HevKrWString HevKrParBase::GetContextName() const {
    return m_parent != nullptr ? m_parent->GetContextName() : HevKrWString();
}

void HevKrParBase::EmptyHook() {}

void HevKrParBase::ResetToDefault(bool) {}

int HevKrParBase::SetStatus(int status) {
    const int old = m_status;
    if (status != old && (old == 0 || (old == 1 && status == 2))) {
        m_status = status;
    }
    return old;
}

void HevKrParBase::CopyAttributesFrom(const HevKrParBase* other) {
    if (other == nullptr || other == this) {
        return;
    }
    m_kind = other->m_kind;
    SetCategory(other->GetCategory());
    // The subscriber part's assignment copies nothing: listeners stay ours.
    HevKrEventSubscriber::operator=(*other);
    CopyAttributesExceptKind(other);
}

void HevKrParBase::CopyAttributesExceptKind(const HevKrParBase* other) {
    if (other == nullptr || other == this) {
        return;
    }
    m_persistent = other->m_persistent;
    m_secondId = other->m_secondId;
    ChangeFirstId(other->m_firstId);
    SetPersistMode(other->GetPersistMode());
    SetUpdateMode(other->GetUpdateMode());
    m_status = other->m_status;
    if (other->GetElementKey() >= 0) {
        SetElementKey(other->GetElementKey());
    }
    m_publishAtOnce = false;
}

void HevKrParBase::AssignFrom(const HevKrParBase* other) { CopyAttributesFrom(other); }

void HevKrParBase::ResolveReferences(HevKrParList*) {}

void HevKrParBase::CompleteClone(HevKrParBase* clone) const {
    if (clone == nullptr) {
        return;
    }
    clone->m_secondId = DrawSecondId();
    clone->m_persistent = m_persistent;
    clone->ChangeFirstId(m_firstId);
    clone->m_status = m_status;
}

int HevKrParBase::GetElementIndex() const {
    const HevKrParBase* p = this;
    while (p->GetOwnElementIndex() == -1 && p->m_parent != nullptr) {
        p = p->m_parent;
    }
    return p->GetOwnElementIndex();
}

bool HevKrParBase::IsInsideArray() const { return InsideOf(this, kArrayDescriptor); }

bool HevKrParBase::IsInsideDialogList() const { return InsideOf(this, kDialogListDescriptor); }

bool HevKrParBase::IsArray() const { return IsA(kArrayDescriptor); }

void HevKrParBase::SetName(const HevKrParName& name) {
    if (name == m_name) {
        return;
    }
    if (auto* list = dynamic_cast<HevKrParList*>(m_parent)) {
        list->OnChildRenaming(this);
    }
    m_name = name;
}

void HevKrParBase::RenewFirstId() { ChangeFirstId(DrawFirstId()); }

void HevKrParBase::SetFirstId(int id) { ChangeFirstId(id); }

void HevKrParBase::ChangeFirstId(std::int32_t id) {
    if (id == m_firstId) {
        return;
    }
    if (auto* list = dynamic_cast<HevKrParList*>(m_parent)) {
        list->OnChildIdChanging(this);
    }
    m_firstId = id;
}
