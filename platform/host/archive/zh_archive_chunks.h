// Stand-in only (namespace zh): the in-memory archive, the file-backed archive
// and the CRC-checked chunks of the document file.
//
// Chunk layout (all little-endian):
//   "ZHCK"  u32 type  u32 flags  u64 payload length  u32 header CRC (over the 20
//   bytes before it)  payload  u32 payload CRC (over the payload).
// CRC-32 is the IEEE polynomial (the one of zip and PNG).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/archive/opennurbs_archive.h"

namespace zh {

// CRC-32 (IEEE) of n bytes, continuing from crc (0 to start).
std::uint32_t Crc32(const void* data, std::size_t n, std::uint32_t crc = 0);

// An archive in memory. Made empty, it writes and Buffer() holds what was
// written. Made from bytes, it reads them, bounded by its window.
class MemoryArchive : public ON_BinaryArchive {
public:
    // Writing.
    MemoryArchive();
    // Reading its own copy of the bytes.
    explicit MemoryArchive(std::vector<std::uint8_t> bytes);
    MemoryArchive(const void* data, std::size_t size);
    // Reading memory owned by the caller, who keeps it alive and unchanged
    // while this archive and its sub-archives live.
    static MemoryArchive View(const void* data, std::size_t size);

    MemoryArchive(const MemoryArchive&) = default;
    MemoryArchive& operator=(const MemoryArchive&) = default;
    MemoryArchive(MemoryArchive&&) = default;
    MemoryArchive& operator=(MemoryArchive&&) = default;

    // Writing: the bytes written so far.
    const std::vector<std::uint8_t>& Buffer() const { return m_buffer; }
    // Reading: the window this archive reads (null when empty).
    const std::uint8_t* Data() const;
    std::size_t Size() const { return m_writing_mode ? m_buffer.size() : m_size; }

    std::uint64_t CurrentPosition() const override;
    std::uint64_t BytesLeft() const override;
    // Reading: moves to an offset in the window (false beyond its end).
    bool SeekFromStart(std::uint64_t offset);

    // A reading archive over [offset, offset + length) of this one's window,
    // sharing its bytes; an empty archive when the range does not fit.
    MemoryArchive SubArchive(std::uint64_t offset, std::uint64_t length) const;

    // Writing: every write that would take the buffer beyond limit bytes
    // fails (tests use it to inject write failures). SIZE_MAX lifts it.
    void SetWriteLimit(std::size_t limit) { m_write_limit = limit; }

    // Writing: patches bytes already written (false outside the buffer).
    bool Overwrite(std::size_t offset, const void* bytes, std::size_t n);

    // Open chunks of a writing archive (BeginWriteChunk/EndWriteChunk).
    std::vector<std::size_t>& OpenChunks() { return m_open_chunks; }

protected:
    bool PutBytes(const void* p, std::size_t n) override;
    bool GetBytes(void* p, std::size_t n) override;
    void RestorePosition(std::uint64_t position) override;

private:
    bool m_writing_mode = true;
    std::vector<std::uint8_t> m_buffer;               // writing
    std::size_t m_write_limit = SIZE_MAX;
    std::vector<std::size_t> m_open_chunks;
    std::shared_ptr<const std::vector<std::uint8_t>> m_owned;  // reading, when owned
    const std::uint8_t* m_data = nullptr;             // reading window
    std::size_t m_size = 0;
    std::size_t m_pos = 0;
};

// Reads a whole file into a reading archive. False (archive unchanged, error
// text set when given) when the path is no regular file (a folder, a device,
// a pipe, a broken link), cannot be opened or read, or holds more than
// LargestArchiveFile() bytes; it throws nothing (running out of memory is
// such an error).
bool ReadFileArchive(const std::string& path, MemoryArchive& archive, std::string* error = nullptr);

// The largest file ReadFileArchive reads, a process-wide setting: the whole
// file is held in memory, and a model beyond it is no sensible model. 0
// restores the default.
constexpr std::uint64_t kLargestArchiveFile = std::uint64_t(1) << 30;
std::uint64_t LargestArchiveFile();
void SetLargestArchiveFile(std::uint64_t bytes);

// Chunks.
constexpr std::size_t kChunkHeaderSize = 24;   // marker .. header CRC
constexpr std::size_t kChunkTrailerSize = 4;   // payload CRC

// Writing: opens a chunk of the given type (nesting allowed); its payload is
// what is written until the matching EndWriteChunk, which patches the length
// and appends the payload CRC. When EndWriteChunk fails (the write limit), the
// whole chunk is dropped from the buffer.
bool BeginWriteChunk(MemoryArchive& archive, std::uint32_t type, std::uint32_t flags = 0);
bool EndWriteChunk(MemoryArchive& archive);

struct ChunkInfo {
    std::uint32_t type = 0;
    std::uint32_t flags = 0;
    std::uint64_t length = 0;   // payload bytes
    std::uint64_t offset = 0;   // of the marker, in the archive read
    std::uint64_t TotalSize() const { return kChunkHeaderSize + length + kChunkTrailerSize; }
};

enum class ChunkStatus {
    ok,           // header and payload CRCs good; payload readable
    end_of_data,  // no bytes left
    truncated,    // a good header whose chunk runs past the end, or a partial header
    bad_header,   // no marker, or a header CRC that does not match
    bad_payload,  // good header, payload CRC does not match (info is filled)
};

// Looks at the chunk at the current position and consumes nothing. With ok,
// payload becomes a bounded reading archive over the payload alone (sharing
// the bytes); info is filled for ok, bad_payload and truncated. Then
// EndReadChunk moves past the chunk, whatever was read from the payload.
ChunkStatus BeginReadChunk(MemoryArchive& archive, ChunkInfo& info, MemoryArchive& payload);
bool EndReadChunk(MemoryArchive& archive, const ChunkInfo& info);

// Scans forward from one byte past the current position for the next marker
// whose header CRC is good (its chunk may still be damaged or truncated) and
// moves there. Without one, moves to the end and answers false.
bool FindNextChunk(MemoryArchive& archive);

}  // namespace zh
