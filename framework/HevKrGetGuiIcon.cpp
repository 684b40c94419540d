#include "framework/HevKrGetGuiIcon.h"

namespace {
HevKrGetGuiIcon* g_provider = nullptr;
}

void SetGuiIconProvider(HevKrGetGuiIcon* provider) { g_provider = provider; }

HevKrGetGuiIcon* GetGuiIconProvider() { return g_provider; }
