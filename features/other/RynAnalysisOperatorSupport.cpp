#include "features/other/RynAnalysisOperatorSupport.h"

#include "model/document/HevKrHostUtilities.h"
#include "model/document/HevKrMessageFile.h"

#include <algorithm>

namespace RynAnalysisSupport {

int BoundedCount(HevKrParList& list, const char16_t* name, int low, int high, const char* group) {
    const int stored = list.GetInt(name);
    if (stored >= low && stored <= high) {
        return stored;
    }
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
