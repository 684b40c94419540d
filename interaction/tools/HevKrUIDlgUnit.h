// Dialog-value units for labels the interaction layer formats itself (handle
// labels, preview numbers). The host services install the formatter; without
// one nothing is formatted.
#pragma once

#include <functional>

#include "framework/HevKrString.h"

class HevKrUIDlgUnit {
public:
    using Formatter = std::function<void(int unitKind, double value, HevKrWString& text)>;
    static void SetFormatter(Formatter formatter);
    // False, text unchanged, without a formatter.
    static bool FormatValue(int unitKind, double value, HevKrWString& text);
};
