#include "framework/HevKrBase64.h"

#include <boost/beast/core/detail/base64.hpp>

std::string HevKrBase64Decode(const char* text, std::size_t length) {
    if (text == nullptr || length == 0) {
        return std::string();
    }
    // Room for every complete group and a partial last one.
    std::string bytes(length / 4 * 3 + 3, '\0');
    const auto result = boost::beast::detail::base64::decode(&bytes[0], text, length);
    bytes.resize(result.first);
    return bytes;
}
