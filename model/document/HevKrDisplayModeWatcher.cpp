/*
 * Holds one process-wide factory pointer, null until the setter stores one; the getter returns it.
 */
#include "model/document/HevKrDisplayModeWatcher.h"

namespace {
HevKrDisplayModeWatcherFactory g_factory = nullptr;
}

void HevKrSetDisplayModeWatcherFactory(HevKrDisplayModeWatcherFactory factory) { g_factory = factory; }

HevKrDisplayModeWatcherFactory HevKrGetDisplayModeWatcherFactory() { return g_factory; }
