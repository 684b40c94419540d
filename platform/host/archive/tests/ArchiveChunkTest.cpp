// Chunks: layout, CRC checks, bounded payloads, skipping, the forward scan for
// the next good header, and the file-backed reading archive.
#include <gtest/gtest.h>

#include <boost/crc.hpp>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/archive/zh_archive_chunks.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Three chunks: type 1 with an int, type 20 with a text, type 0xFFFF empty.
Bytes ThreeChunks()
{
    // The first chunk takes 24 header bytes, 4 payload bytes and 4 CRC bytes, so the second starts
    // at offset 32. The damage and scan tests work out that offset by hand, so a change to the
    // first payload must be carried over to them.
    zh::MemoryArchive w;
    EXPECT_TRUE(zh::BeginWriteChunk(w, 1));
    EXPECT_TRUE(w.WriteInt(42));
    EXPECT_TRUE(zh::EndWriteChunk(w));
    EXPECT_TRUE(zh::BeginWriteChunk(w, 20, 5));
    EXPECT_TRUE(w.WriteString("object"));
    EXPECT_TRUE(zh::EndWriteChunk(w));
    EXPECT_TRUE(zh::BeginWriteChunk(w, 0xFFFF));
    EXPECT_TRUE(zh::EndWriteChunk(w));
    return w.Buffer();
}

// Reads a little-endian u32 without using the archive, so the layout checks don't depend on the
// reader they test. Bytes 0A 00 00 00 give 10. There is no bounds check: at + 3 must lie inside
// the buffer.
std::uint32_t U32At(const Bytes& b, std::size_t at)
{
    // Only the top byte needs the cast. A byte promotes to int, and 0x80 or more shifted left by
    // 24 would not fit a signed int.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// The third argument of Crc32 is the finished CRC of the bytes before, so a caller can chain parts
// without any adjustment of its own.
TEST(ArchiveChunks, CrcIsTheIeeeCrc32)
{
    // The well-known check value of CRC-32 over "123456789".
    EXPECT_EQ(zh::Crc32("123456789", 9), 0xCBF43926u);
    // Continuing in two parts gives the same.
    EXPECT_EQ(zh::Crc32("6789", 4, zh::Crc32("12345", 5)), 0xCBF43926u);
}

// The expected checksums come from boost, not from zh::Crc32, so a mistake shared by the chunk
// writer and its own CRC function would still show here.
TEST(ArchiveChunks, LayoutHasMarkerTypeFlagsLengthAndBothCrcs)
{
    zh::MemoryArchive w;
    ASSERT_TRUE(zh::BeginWriteChunk(w, 0x0A, 3));
    ASSERT_TRUE(w.WriteInt(-1));
    ASSERT_TRUE(zh::EndWriteChunk(w));
    const Bytes& b = w.Buffer();
    // The header is marker 4, type 4, flags 4, length 8 and header CRC 4, which makes 24. The int
    // payload and the payload CRC add 4 each.
    ASSERT_EQ(b.size(), 24u + 4u + 4u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "ZHCK");
    EXPECT_EQ(U32At(b, 4), 0x0Au);
    EXPECT_EQ(U32At(b, 8), 3u);
    EXPECT_EQ(U32At(b, 12), 4u);  // length, low half
    EXPECT_EQ(U32At(b, 16), 0u);  // length, high half
    boost::crc_32_type header;
    // The header CRC covers the 20 bytes in front of it and not itself.
    header.process_bytes(b.data(), 20);
    EXPECT_EQ(U32At(b, 20), header.checksum());
    boost::crc_32_type payload;
    // The payload CRC covers the payload alone, here bytes 24 to 27, and is stored right behind it
    // at 28.
    payload.process_bytes(b.data() + 24, 4);
    EXPECT_EQ(U32At(b, 28), payload.checksum());
}

TEST(ArchiveChunks, ReadsEachChunkBoundedToItsPayload)
{
    const Bytes bytes = ThreeChunks();
    zh::MemoryArchive r(bytes);
    zh::ChunkInfo info;
    zh::MemoryArchive payload;
    // BeginReadChunk only looks: it fills info and hands out the payload as a separate archive.
    // The parent moves on when EndReadChunk is called, so the two calls must come in pairs.
    ASSERT_EQ(zh::BeginReadChunk(r, info, payload), zh::ChunkStatus::ok);
    EXPECT_EQ(info.type, 1u);
    EXPECT_EQ(info.length, 4u);
    EXPECT_EQ(r.CurrentPosition(), 0u);  // looking consumes nothing
    int v = 0;
    EXPECT_TRUE(payload.ReadInt(&v));
    EXPECT_EQ(v, 42);
    // The payload is bounded: nothing of the next chunk is readable through it.
    EXPECT_FALSE(payload.ReadInt(&v));
    ASSERT_TRUE(zh::EndReadChunk(r, info));

    ASSERT_EQ(zh::BeginReadChunk(r, info, payload), zh::ChunkStatus::ok);
    EXPECT_EQ(info.type, 20u);
    EXPECT_EQ(info.flags, 5u);
    // Ending without reading the payload skips it.
    ASSERT_TRUE(zh::EndReadChunk(r, info));
    ASSERT_EQ(zh::BeginReadChunk(r, info, payload), zh::ChunkStatus::ok);
    EXPECT_EQ(info.type, 0xFFFFu);
    EXPECT_EQ(payload.BytesLeft(), 0u);
    ASSERT_TRUE(zh::EndReadChunk(r, info));
    // Running out of bytes exactly at a chunk boundary has its own status, distinct from
    // truncated, so a read loop can tell a normal end from a cut file.
    EXPECT_EQ(zh::BeginReadChunk(r, info, payload), zh::ChunkStatus::end_of_data);
}

TEST(ArchiveChunks, NestedChunksWriteAndReadBack)
{
    zh::MemoryArchive w;
    ASSERT_TRUE(zh::BeginWriteChunk(w, 30));
    ASSERT_TRUE(w.WriteInt(1));
    ASSERT_TRUE(zh::BeginWriteChunk(w, 31));
    ASSERT_TRUE(w.WriteDouble(2.5));
    // Each EndWriteChunk closes the innermost open chunk: first type 31, then type 30. The inner
    // chunk, header and CRCs included, becomes part of the outer payload.
    ASSERT_TRUE(zh::EndWriteChunk(w));
    ASSERT_TRUE(zh::EndWriteChunk(w));
    EXPECT_FALSE(zh::EndWriteChunk(w));  // none open

    zh::MemoryArchive r(w.Buffer());
    zh::ChunkInfo outer, inner;
    zh::MemoryArchive outer_payload, inner_payload;
    ASSERT_EQ(zh::BeginReadChunk(r, outer, outer_payload), zh::ChunkStatus::ok);
    int i = 0;
    // The int must be read first, because BeginReadChunk expects a header at the current position
    // of the archive it is given. The inner chunk is then read through outer_payload, not through
    // r.
    ASSERT_TRUE(outer_payload.ReadInt(&i));
    ASSERT_EQ(zh::BeginReadChunk(outer_payload, inner, inner_payload), zh::ChunkStatus::ok);
    EXPECT_EQ(inner.type, 31u);
    double d = 0;
    EXPECT_TRUE(inner_payload.ReadDouble(&d));
    EXPECT_EQ(d, 2.5);
}

// Any flipped bit of a payload is caught by its CRC; the chunk can be skipped
// and the next one reads.
TEST(ArchiveChunks, PayloadDamageIsDetectedAndSkipped)
{
    const Bytes good = ThreeChunks();
    const std::size_t first_payload = 24, second_start = 24 + 4 + 4;
    for (std::size_t at = first_payload; at < first_payload + 4; ++at) {
        Bytes bad = good;
        // Flips one bit in each of the payload bytes 24 to 27 in turn. At byte 24 the stored 42
        // (0x2A) becomes 0x3A.
        bad[at] ^= 0x10;
        zh::MemoryArchive r(bad);
        zh::ChunkInfo info;
        zh::MemoryArchive payload;
        // The header is still intact, so info is filled and its length can be relied on. That is
        // why EndReadChunk can step over the damaged payload to offset 32.
        ASSERT_EQ(zh::BeginReadChunk(r, info, payload), zh::ChunkStatus::bad_payload) << at;
        EXPECT_EQ(info.type, 1u);
        ASSERT_TRUE(zh::EndReadChunk(r, info));
        EXPECT_EQ(r.CurrentPosition(), second_start);
        EXPECT_EQ(zh::BeginReadChunk(r, info, payload), zh::ChunkStatus::ok);
        EXPECT_EQ(info.type, 20u);
    }
}

// A damaged header (any of its bytes) is refused; the forward scan lands on the
// next good header.
TEST(ArchiveChunks, HeaderDamageIsFoundAndTheScanFindsTheNextChunk)
{
    const Bytes good = ThreeChunks();
    const std::size_t second_start = 24 + 4 + 4;
    // Covers the marker (0 to 3), type, flags and length (4 to 19) and the stored CRC itself (20
    // to 23). Each of them has to give bad_header.
    for (std::size_t at = 0; at < 24; ++at) {
        Bytes bad = good;
        bad[at] ^= 0x01;
        zh::MemoryArchive r(bad);
        zh::ChunkInfo info;
        zh::MemoryArchive payload;
        EXPECT_EQ(zh::BeginReadChunk(r, info, payload), zh::ChunkStatus::bad_header) << at;
        EXPECT_EQ(r.CurrentPosition(), 0u);
        // The archive still stands on the damaged header. From byte 4 on the damage leaves the
        // marker whole, so a scan that matched only the marker would stop at 0 again; it has to
        // check the header CRC as well.
        ASSERT_TRUE(zh::FindNextChunk(r)) << at;
        EXPECT_EQ(r.CurrentPosition(), second_start) << at;
        ASSERT_EQ(zh::BeginReadChunk(r, info, payload), zh::ChunkStatus::ok);
        EXPECT_EQ(info.type, 20u);
    }
}

TEST(ArchiveChunks, ScanPastTheLastChunkEndsAtTheEnd)
{
    // The marker is complete, but nine bytes cannot hold a 24-byte header, so the scan must reject
    // it and use up the rest.
    Bytes bytes = {'Z', 'H', 'C', 'K', 'Z', 'Z', 0, 1, 2};
    zh::MemoryArchive r(bytes);
    EXPECT_FALSE(zh::FindNextChunk(r));
    EXPECT_EQ(r.BytesLeft(), 0u);
    // Garbage in front of a good chunk is skipped.
    Bytes prefixed = {'Z', 'H', 'x', 0};
    const Bytes good = ThreeChunks();
    prefixed.insert(prefixed.end(), good.begin(), good.end());
    zh::MemoryArchive r2(prefixed);
    ASSERT_TRUE(zh::FindNextChunk(r2));
    // The prefix begins with half a marker, "ZH", and the scan must still find the real one at
    // offset 4.
    EXPECT_EQ(r2.CurrentPosition(), 4u);
}

TEST(ArchiveChunks, TruncationAtEveryOffsetIsReportedWithoutReadingPastTheEnd)
{
    const Bytes good = ThreeChunks();
    const std::size_t first_end = 24 + 4 + 4;
    // Cuts 1 to 31 fall inside the header, the payload and the payload CRC. Cut 0 is left out
    // because having no bytes at all is end_of_data, not truncation.
    for (std::size_t cut = 1; cut < first_end; ++cut) {
        zh::MemoryArchive r(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
        zh::ChunkInfo info;
        zh::MemoryArchive payload;
        EXPECT_EQ(zh::BeginReadChunk(r, info, payload), zh::ChunkStatus::truncated) << cut;
        EXPECT_EQ(r.CurrentPosition(), 0u);
        EXPECT_FALSE(zh::EndReadChunk(r, info)) << cut;
    }
}

TEST(ArchiveChunks, HugeLengthWithAGoodHeaderCrcIsTruncationNotARead)
{
    Bytes bytes = ThreeChunks();
    // Length 2^63, header CRC made to match.
    for (int k = 12; k < 20; ++k) bytes[static_cast<std::size_t>(k)] = 0;
    // The length is stored low byte first in bytes 12 to 19, so 0x80 in the last one sets bit 63.
    bytes[19] = 0x80;
    // Without a matching CRC the header would be refused as bad_header and the length check would
    // never be reached.
    const std::uint32_t crc = zh::Crc32(bytes.data(), 20);
    for (int k = 0; k < 4; ++k) bytes[static_cast<std::size_t>(20 + k)] = static_cast<std::uint8_t>(crc >> (8 * k));
    zh::MemoryArchive r(bytes);
    zh::ChunkInfo info;
    zh::MemoryArchive payload;
    EXPECT_EQ(zh::BeginReadChunk(r, info, payload), zh::ChunkStatus::truncated);
    EXPECT_FALSE(zh::EndReadChunk(r, info));
}

TEST(ArchiveChunks, ChunkThatCannotBeFinishedIsDropped)
{
    zh::MemoryArchive w;
    ASSERT_TRUE(w.WriteInt(5));
    ASSERT_TRUE(zh::BeginWriteChunk(w, 1));
    ASSERT_TRUE(w.WriteInt(6));
    // The payload CRC needs four bytes and only two are allowed.
    w.SetWriteLimit(w.Buffer().size() + 2);  // no room for the payload CRC
    EXPECT_FALSE(zh::EndWriteChunk(w));
    // The whole chunk is taken back, header and payload too. Only the int written before it
    // remains, so the archive still ends on a complete value.
    EXPECT_EQ(w.Buffer().size(), 4u);
    zh::MemoryArchive r(w.Buffer());
    int v = 0;
    EXPECT_TRUE(r.ReadInt(&v));
    EXPECT_EQ(v, 5);
    EXPECT_EQ(r.BytesLeft(), 0u);
}

TEST(ArchiveChunks, SubArchivesOutliveTheirParent)
{
    zh::MemoryArchive payload;
    {
        // Both the parent archive and the temporary buffer it was built from are gone after this
        // block, so the payload has to keep its bytes alive by itself.
        zh::MemoryArchive r(ThreeChunks());
        zh::ChunkInfo info;
        ASSERT_EQ(zh::BeginReadChunk(r, info, payload), zh::ChunkStatus::ok);
    }
    int v = 0;
    EXPECT_TRUE(payload.ReadInt(&v));
    EXPECT_EQ(v, 42);
}

TEST(ArchiveChunks, FileArchiveReadsTheWholeFile)
{
    const std::string path = ::testing::TempDir() + "zh_archive_file_test.bin";
    const Bytes bytes = ThreeChunks();
    {
        // The inner scope closes the stream, so all bytes are in the file before it is read back.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A default-constructed archive is a writing one. ReadMode being true afterwards shows that
    // ReadFileArchive replaced it.
    zh::MemoryArchive r;
    std::string error;
    ASSERT_TRUE(zh::ReadFileArchive(path, r, &error)) << error;
    EXPECT_TRUE(r.ReadMode());
    EXPECT_EQ(r.BytesLeft(), bytes.size());
    zh::ChunkInfo info;
    zh::MemoryArchive payload;
    EXPECT_EQ(zh::BeginReadChunk(r, info, payload), zh::ChunkStatus::ok);
    std::remove(path.c_str());

    zh::MemoryArchive untouched(Bytes{1, 2});
    EXPECT_FALSE(zh::ReadFileArchive(path + ".missing", untouched, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(untouched.BytesLeft(), 2u);
}

}  // namespace
