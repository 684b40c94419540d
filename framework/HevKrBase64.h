// Base64 decoding (standard alphabet) for the texts the framework reads.
#pragma once

#include <cstddef>
#include <string>

// Decodes until the first '=' or the first character outside the alphabet,
// whichever comes first; a final group of two or three characters gives one or
// two bytes, a lone final character gives none. Returns the decoded bytes.
std::string HevKrBase64Decode(const char* text, std::size_t length);
