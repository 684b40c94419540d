// Fuzz target: a message file's text. Parsing any bytes gives a table; the
// same bytes give the same table, and its texts take placeholders filled
// with arguments taken from the table itself.
#include "fuzz/FuzzSupport.h"
#include "model/document/HevKrMessageFile.h"

#include <vector>

using namespace OrvaneFuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = Input(data, size);
    const HevKrNlsTable table = ParseNlsText(bytes);
    Require(ParseNlsText(bytes) == table, "message file parsed differently twice");
    std::vector<HevKrWString> arguments;
    for (const auto& entry : table) {
        if (arguments.size() < 12) {
            arguments.push_back(entry.second);
        }
    }
    for (const auto& entry : table) {
        const HevKrWString filled =
            FillNlsPlaceholders(entry.second, arguments.data(), static_cast<int>(arguments.size()));
        (void)filled;
    }
    return 0;
}
