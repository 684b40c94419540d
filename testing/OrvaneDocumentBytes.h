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

// Walks the chunks of a document file's bytes after its header, in order:
// visit (kind, where the payload starts, its length) answers whether to go
// on. Answers false when a chunk runs past the end of the bytes.
template <class Visit>
bool ForEachChunk(const char* bytes, size_t size, Visit&& visit)
{
    size_t at = zh::kDocumentHeaderSize;
    while (at + 24 <= size) {
        std::uint32_t type = 0;
        std::uint64_t length = 0;
        std::memcpy(&type, bytes + at + 4, 4);
        std::memcpy(&length, bytes + at + 12, 8);
        if (length > size || at + 28 + length > size) return false;
        if (!visit(type, at + 24, static_cast<size_t>(length))) return true;
        at += 28 + static_cast<size_t>(length);
    }
    return true;
}

// The chunks of the document file as written now, each with its kind and
// its payload (the bytes between the chunk's header and its CRC).
inline std::vector<std::pair<std::uint32_t, std::string>> DocumentChunks(CRhinoDoc& doc)
{
    std::vector<std::pair<std::uint32_t, std::string>> out;
    std::vector<std::uint8_t> file;
    if (!zh::WriteDocumentBytes(doc, file)) return out;
    const char* bytes = reinterpret_cast<const char*>(file.data());
    ForEachChunk(bytes, file.size(), [&](std::uint32_t type, size_t payload, size_t length) {
        out.emplace_back(type, std::string(bytes + payload, length));
        return true;
    });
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
