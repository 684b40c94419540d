#include "platform/host/archive/zh_archive_chunks.h"
#include "platform/host/archive/zh_archive_bytes.h"
#include "framework/HevKrUserFile.h"

#include <boost/crc.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace zh {

namespace {

const std::uint8_t kMarker[4] = {'Z', 'H', 'C', 'K'};

// A header at p (kChunkHeaderSize bytes available) with the marker and a good CRC.
bool HeaderIsGood(const std::uint8_t* p)
{
    return std::memcmp(p, kMarker, 4) == 0 && Crc32(p, 20) == LoadU32(p + 20);
}

}  // namespace

std::uint32_t Crc32(const void* data, std::size_t n, std::uint32_t crc)
{
    // Continuing a CRC: the register holds the complement of the previous
    // result, and Boost reflects the initial value it is given.
    std::uint32_t init = crc ^ 0xFFFFFFFFu, reflected = 0;
    for (int i = 0; i < 32; ++i) reflected |= ((init >> i) & 1u) << (31 - i);
    boost::crc_32_type c(reflected);
    if (data && n) c.process_bytes(data, n);
    return c.checksum();
}

// --- MemoryArchive -----------------------------------------------------------------

MemoryArchive::MemoryArchive() : ON_BinaryArchive(true) {}

MemoryArchive::MemoryArchive(std::vector<std::uint8_t> bytes) : ON_BinaryArchive(false), m_writing_mode(false)
{
    auto owned = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    m_data = owned->empty() ? nullptr : owned->data();
    m_size = owned->size();
    m_owned = std::move(owned);
}

MemoryArchive::MemoryArchive(const void* data, std::size_t size)
    : MemoryArchive(data && size ? std::vector<std::uint8_t>(static_cast<const std::uint8_t*>(data),
                                                             static_cast<const std::uint8_t*>(data) + size)
                                 : std::vector<std::uint8_t>())
{
}

MemoryArchive MemoryArchive::View(const void* data, std::size_t size)
{
    MemoryArchive a{std::vector<std::uint8_t>()};
    a.m_owned.reset();
    a.m_data = data && size ? static_cast<const std::uint8_t*>(data) : nullptr;
    a.m_size = a.m_data ? size : 0;
    return a;
}

const std::uint8_t* MemoryArchive::Data() const
{
    if (m_writing_mode) return m_buffer.empty() ? nullptr : m_buffer.data();
    return m_data;
}

std::uint64_t MemoryArchive::CurrentPosition() const { return m_writing_mode ? m_buffer.size() : m_pos; }

std::uint64_t MemoryArchive::BytesLeft() const { return m_writing_mode ? 0 : m_size - m_pos; }

bool MemoryArchive::SeekFromStart(std::uint64_t offset)
{
    if (m_writing_mode || offset > m_size) return false;
    m_pos = static_cast<std::size_t>(offset);
    return true;
}

MemoryArchive MemoryArchive::SubArchive(std::uint64_t offset, std::uint64_t length) const
{
    MemoryArchive a{std::vector<std::uint8_t>()};
    const std::uint8_t* data = Data();
    const std::uint64_t size = Size();
    if (!data || offset > size || length > size - offset || length == 0) return a;
    a.m_owned = m_writing_mode ? nullptr : m_owned;
    if (m_writing_mode) {
        // A writing buffer may move as it grows: the sub-archive takes a copy.
        return MemoryArchive(data + offset, static_cast<std::size_t>(length));
    }
    a.m_data = data + offset;
    a.m_size = static_cast<std::size_t>(length);
    return a;
}

bool MemoryArchive::Overwrite(std::size_t offset, const void* bytes, std::size_t n)
{
    if (!m_writing_mode || !bytes || offset > m_buffer.size() || n > m_buffer.size() - offset) return false;
    std::memcpy(m_buffer.data() + offset, bytes, n);
    return true;
}

bool MemoryArchive::PutBytes(const void* p, std::size_t n)
{
    if (!m_writing_mode) return false;
    if (n > m_write_limit || m_buffer.size() > m_write_limit - n) return false;
    const std::uint8_t* b = static_cast<const std::uint8_t*>(p);
    m_buffer.insert(m_buffer.end(), b, b + n);
    return true;
}

bool MemoryArchive::GetBytes(void* p, std::size_t n)
{
    if (m_writing_mode || n > m_size - m_pos) return false;
    if (n) std::memcpy(p, m_data + m_pos, n);
    m_pos += n;
    return true;
}

void MemoryArchive::RestorePosition(std::uint64_t position)
{
    if (m_writing_mode) {
        if (position < m_buffer.size()) m_buffer.resize(static_cast<std::size_t>(position));
    } else if (position <= m_size) {
        m_pos = static_cast<std::size_t>(position);
    }
}

namespace {

std::uint64_t& LargestRead()
{
    static std::uint64_t bytes = kLargestArchiveFile;
    return bytes;
}

}  // namespace

std::uint64_t LargestArchiveFile()
{
    return LargestRead();
}

void SetLargestArchiveFile(std::uint64_t bytes)
{
    LargestRead() = bytes > 0 ? bytes : kLargestArchiveFile;
}

bool ReadFileArchive(const std::string& path, MemoryArchive& archive, std::string* error)
{
    // The check every reader of a user's path makes: no folder, device, pipe
    // or socket, nothing above the bound, and no wait for a pipe's writer.
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!HevKrReadUserFile(path, LargestRead(), "document file", bytes, why)) {
        if (error) *error = why;
        return false;
    }
    archive = MemoryArchive(std::move(bytes));
    return true;
}

// --- chunks ------------------------------------------------------------------------------

bool BeginWriteChunk(MemoryArchive& archive, std::uint32_t type, std::uint32_t flags)
{
    if (!archive.WriteMode()) return false;
    std::uint8_t h[kChunkHeaderSize] = {};
    std::memcpy(h, kMarker, 4);
    StoreU32(h + 4, type);
    StoreU32(h + 8, flags);
    // Length and header CRC are patched by EndWriteChunk.
    const std::size_t start = archive.Buffer().size();
    if (!archive.WriteByte(sizeof h, h)) return false;
    archive.OpenChunks().push_back(start);
    return true;
}

bool EndWriteChunk(MemoryArchive& archive)
{
    if (!archive.WriteMode() || archive.OpenChunks().empty()) return false;
    const std::size_t start = archive.OpenChunks().back();
    archive.OpenChunks().pop_back();
    const std::size_t end = archive.Buffer().size();
    const std::uint64_t length = end - start - kChunkHeaderSize;
    std::uint8_t h[kChunkHeaderSize];
    std::memcpy(h, archive.Buffer().data() + start, kChunkHeaderSize);
    StoreU64(h + 12, length);
    StoreU32(h + 20, Crc32(h, 20));
    const std::uint32_t payload_crc = Crc32(archive.Buffer().data() + start + kChunkHeaderSize,
                                            static_cast<std::size_t>(length));
    if (archive.WriteInt32(payload_crc) && archive.Overwrite(start, h, sizeof h)) return true;
    // No half-written chunk stays behind.
    archive.SeekBackTo(start);
    return false;
}

ChunkStatus BeginReadChunk(MemoryArchive& archive, ChunkInfo& info, MemoryArchive& payload)
{
    if (!archive.ReadMode()) return ChunkStatus::bad_header;
    const std::uint64_t left = archive.BytesLeft();
    if (left == 0) return ChunkStatus::end_of_data;
    const std::uint64_t pos = archive.CurrentPosition();
    const std::uint8_t* p = archive.Data() + pos;
    if (left < kChunkHeaderSize) {
        const std::size_t n = left < 4 ? static_cast<std::size_t>(left) : 4;
        return std::memcmp(p, kMarker, n) == 0 ? ChunkStatus::truncated : ChunkStatus::bad_header;
    }
    if (!HeaderIsGood(p)) return ChunkStatus::bad_header;
    ChunkInfo h;
    h.type = LoadU32(p + 4);
    h.flags = LoadU32(p + 8);
    h.length = LoadU64(p + 12);
    h.offset = pos;
    info = h;
    if (h.length > left - kChunkHeaderSize || left - kChunkHeaderSize - h.length < kChunkTrailerSize)
        return ChunkStatus::truncated;
    const std::uint8_t* body = p + kChunkHeaderSize;
    const std::size_t n = static_cast<std::size_t>(h.length);
    if (Crc32(body, n) != LoadU32(body + n)) return ChunkStatus::bad_payload;
    payload = archive.SubArchive(pos + kChunkHeaderSize, h.length);
    return ChunkStatus::ok;
}

bool EndReadChunk(MemoryArchive& archive, const ChunkInfo& info)
{
    if (!archive.ReadMode() || info.offset > archive.Size()) return false;
    const std::uint64_t room = archive.Size() - info.offset;
    if (info.length > room || room - info.length < kChunkHeaderSize + kChunkTrailerSize) return false;
    return archive.SeekFromStart(info.offset + info.TotalSize());
}

bool FindNextChunk(MemoryArchive& archive)
{
    if (!archive.ReadMode()) return false;
    const std::uint8_t* data = archive.Data();
    const std::size_t size = archive.Size();
    std::size_t i = static_cast<std::size_t>(archive.CurrentPosition()) + 1;
    for (; data && size >= kChunkHeaderSize && i + kChunkHeaderSize <= size; ++i) {
        const void* hit = std::memchr(data + i, 'Z', size - kChunkHeaderSize + 1 - i);
        if (!hit) break;
        i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data);
        if (HeaderIsGood(data + i)) {
            archive.SeekFromStart(i);
            return true;
        }
    }
    archive.SeekFromStart(size);
    return false;
}

}  // namespace zh
