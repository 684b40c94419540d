/*
 * Turns radii and curvatures into label figures, with infinity for flat places, and keeps stored
 * counts inside their dialog's range. The functions hold no state of their own; BoundedCount alone
 * changes the list it is given.
 */
#include "features/other/RynAnalysisOperatorSupport.h"

#include "framework/HevKrNumberText.h"
#include "model/document/HevKrHostUtilities.h"
#include "model/document/HevKrMessageFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace RynAnalysisSupport {

std::string RadiusLabelText(const char* format, double radius) {
    if (!std::isinf(radius)) return HevKrFormatC(format, radius);
    // The width of the format ("%7.2f": 7), the infinity sign one of them.
    const int width = std::max(1, std::atoi(format + 1));
    // The sign is three bytes in UTF-8 but one column wide, so "%7.2f" gives six spaces and the
    // sign.
    return std::string(static_cast<std::size_t>(width - 1), ' ') + "\xE2\x88\x9E";
}

double RadiusOfCurvature(double curvature) {
    return curvature <= 1e-4 ? std::numeric_limits<double>::infinity() : 1.0 / curvature;
}

double RadiusOfRadiusComb(double radius, double largest) {
    return largest <= 0.0 ? std::numeric_limits<double>::infinity() : radius;
}

int BoundedCount(HevKrParList& list, const char16_t* name, int low, int high, const char* group) {
    const int stored = list.GetInt(name);
    if (stored >= low && stored <= high) {
        return stored;
    }
    // In a range of 2 to 100 a stored 0 becomes 2 and 500 becomes 100. Storing it back keeps the
    // next call from reporting again.
    const int used = std::min(std::max(stored, low), high);
    list.SetInt(HevKrWString(name), used);
    HevKrWString text;
    FormatNlsText(group, "ValueOutOfRange",
                  {HevKrWString(name), HevKrWString(stored), HevKrWString(low), HevKrWString(high), HevKrWString(used)},
                  text);
    PrintToCommandLine(text);
    return used;
}

}  // namespace RynAnalysisSupport
