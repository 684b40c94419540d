// A document's live objects as the document file writes them, for tests that
// compare a document before and after a step (a save and a reopen, an undo,
// an edit): each object chunk whole, by its object id, the id as its text
// reads. Header only: the end-to-end runs, headless and in zorhost, share it.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"

namespace orvane_test {

inline std::string IdText(const ON_UUID& id)
{
    char text[40] = {};
    ON_UuidToString(id, text);
    return text;
}

// The chunks of the document file as written now, each with its kind and
// its payload (the bytes between the chunk's header and its CRC).
inline std::vector<std::pair<std::uint32_t, std::string>> DocumentChunks(CRhinoDoc& doc)
{
    std::vector<std::pair<std::uint32_t, std::string>> out;
    std::vector<std::uint8_t> file;
    if (!zh::WriteDocumentBytes(doc, file)) return out;
    size_t at = zh::kDocumentHeaderSize;
    while (at + 24 <= file.size()) {
        std::uint32_t type = 0;
        std::uint64_t length = 0;
        std::memcpy(&type, file.data() + at + 4, 4);
        std::memcpy(&length, file.data() + at + 12, 8);
        if (length > file.size() || at + 28 + length > file.size()) break;
        out.emplace_back(type, std::string(reinterpret_cast<const char*>(file.data() + at + 24),
                                           static_cast<size_t>(length)));
        at += 28 + static_cast<size_t>(length);
    }
    return out;
}

// The object chunks by object id (the 16 bytes after the chunk's version,
// written in the order the id's text reads), each payload whole.
inline std::map<std::string, std::string> ObjectBytes(CRhinoDoc& doc)
{
    static const char* const digits = "0123456789abcdef";
    std::map<std::string, std::string> out;
    for (const auto& chunk : DocumentChunks(doc)) {
        if (chunk.first != zh::kChunkObject || chunk.second.size() < 20) continue;
        std::string hex;
        for (size_t i = 4; i < 20; ++i) {
            const auto byte = static_cast<unsigned char>(chunk.second[i]);
            hex += digits[byte >> 4];
            hex += digits[byte & 15];
        }
        out[hex] = chunk.second;
    }
    return out;
}

}  // namespace orvane_test
