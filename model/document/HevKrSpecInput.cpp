#include "model/document/HevKrSpecInput.h"

#include "framework/HevKrEventsPar.h"

HevKrSpecInput::HevKrSpecInput(const HevKrWString& name, int persistMode, bool withIds)
    : HevKrParBase(name.GetData(), name.GetLength(), HevKrParKindSpecialInput, persistMode, withIds) {}

HevKrSpecInput::HevKrSpecInput(const HevKrParBase& other) : HevKrParBase(other.GetSharedName()) {
    CopyAttributesFrom(&other);
}

HevKrSpecInput::~HevKrSpecInput() = default;

void HevKrSpecInput::Invalidate() { RemoveAllListeners(); }

void HevKrSpecInput::PublishModify() {
    if (GetModifiedFlag()) {
        Publish(HevKrParModifyEvent(false, -1), 0);
        SetModifiedFlag(false);
    }
}

void HevKrSpecInput::PublishSyncModified() {
    if (GetModifiedFlag()) {
        Publish(HevKrParUISyncModified(), 0);
    }
}

void HevKrSpecInput::CopyValueFrom(const HevKrParBase* other, bool force) {
    if (other != nullptr && (other->GetModifiedFlag() || force)) {
        AssignFrom(other);
    }
}

void HevKrSpecInput::Clone(HevKrRefPtr<HevKrParBase>& out, std::uint16_t) const {
    out = HevKrRefPtr<HevKrParBase>::Adopt(new HevKrSpecInput(*this));
    CompleteClone(out.Get());
}

void HevKrSpecInput::CreateClone(HevKrRefPtr<HevKrParBase>& out, bool) const {
    out = HevKrRefPtr<HevKrParBase>::Adopt(new HevKrSpecInput(*this));
}

void HevKrSpecInput::AssignFrom(const HevKrParBase* other) {
    if (other != this && HevKrIsA<HevKrSpecInput>(other)) {
        CopyAttributesFrom(other);
    }
}
