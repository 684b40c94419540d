/*
 * Keeps two totals that start at 0: a reference edit raises both, any other edit only the first.
 */
#include "framework/HevKrEditCounter.h"

namespace {

std::uint64_t g_edits = 0;
std::uint64_t g_referenceEdits = 0;

}  // namespace

std::uint64_t HevKrEditCounter::Count() { return g_edits; }

void HevKrEditCounter::Bump() { ++g_edits; }

std::uint64_t HevKrEditCounter::ReferenceCount() { return g_referenceEdits; }

void HevKrEditCounter::BumpReference() {
    ++g_edits;
    ++g_referenceEdits;
}
