/*
 * Owns the one user-interaction service and swaps it, handing the previous one, possibly null,
 * back to the caller.
 */
#include "interaction/commands/HevKrUserInteraction.h"

namespace {
std::unique_ptr<HevKrUIDlgUserInteractionInterface>& Cell() {
    // Made on the first call, so code running in other static initialisers can use it.
    static std::unique_ptr<HevKrUIDlgUserInteractionInterface> service;
    return service;
}
}  // namespace

std::unique_ptr<HevKrUIDlgUserInteractionInterface> HevKrUIDlgUserInteractionInterface::Install(
    std::unique_ptr<HevKrUIDlgUserInteractionInterface> service) {
    std::unique_ptr<HevKrUIDlgUserInteractionInterface> previous = std::move(Cell());
    Cell() = std::move(service);
    return previous;
}

HevKrUIDlgUserInteractionInterface* HevKrUIDlgUserInteractionInterface::Get() { return Cell().get(); }
