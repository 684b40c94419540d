#include "framework/HevKrEditCounter.h"

namespace {

std::uint64_t g_edits = 0;

}  // namespace

std::uint64_t HevKrEditCounter::Count() { return g_edits; }

void HevKrEditCounter::Bump() { ++g_edits; }
