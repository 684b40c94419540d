#include "model/document/HevKrDisplayRHN.h"

namespace {

HevKrDisplayRHN::Creator& CreatorSlot() {
    static HevKrDisplayRHN::Creator creator = nullptr;
    return creator;
}

}  // namespace

void HevKrDisplayRHN::SetCreator(Creator creator) { CreatorSlot() = creator; }

std::unique_ptr<HevKrDisplayRHN> HevKrDisplayRHN::Create() {
    Creator creator = CreatorSlot();
    return creator != nullptr ? creator() : nullptr;
}
