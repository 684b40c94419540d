/*
 * Owns the single process-wide services object; installing another deletes it, so pointers
 * obtained earlier must not be kept across an installation.
 */
#include "analysis/shading/HevKrShadingHost.h"

namespace {
std::unique_ptr<HevKrShadingHostServices>& ServicesCell() {
    static std::unique_ptr<HevKrShadingHostServices> cell;
    return cell;
}
}  // namespace

void HevKrInstallShadingHostServices(std::unique_ptr<HevKrShadingHostServices> services) {
    ServicesCell() = std::move(services);
}

HevKrShadingHostServices* HevKrGetShadingHostServices() { return ServicesCell().get(); }
