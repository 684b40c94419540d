/*
 * Keeps one process-wide formatter callback and forwards number-to-text requests to it.
 */
#include "interaction/tools/HevKrUIDlgUnit.h"

namespace {

HevKrUIDlgUnit::Formatter& FormatterCell() {
    static HevKrUIDlgUnit::Formatter formatter;
    return formatter;
}

}  // namespace

void HevKrUIDlgUnit::SetFormatter(Formatter formatter) { FormatterCell() = std::move(formatter); }

bool HevKrUIDlgUnit::FormatValue(int unitKind, double value, HevKrWString& text) {
    const Formatter& formatter = FormatterCell();
    // Calling an empty std::function would throw, so it is tested first.
    if (!formatter) {
        return false;
    }
    formatter(unitKind, value, text);
    return true;
}
