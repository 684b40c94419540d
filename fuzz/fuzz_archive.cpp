// Fuzz target: the stand-in archive. The bytes are read three ways: as a
// sequence of chunks whose payloads hold stored objects, as one stored object,
// and as a run of value reads. Every read either succeeds or consumes nothing;
// an object that reads is valid, and writing it, reading that back and
// writing again gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/host/archive/zh_archive_chunks.h"
#include "platform/host/brep/zh_object_io.h"

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// The first write is the reference, not the fuzz input: the input may encode the same object in
// other bytes and still be accepted. Validity is checked before writing, so a reader that lets a
// bad object through is reported as such and not as a write failure.
void CheckObject(const ON_Object& o)
{
    Require(o.IsValid(), "an object that read is not valid");
    zh::MemoryArchive w1;
    Require(zh::WriteObject(w1, o), "an object that read does not write");
    zh::MemoryArchive r(w1.Buffer());
    std::unique_ptr<ON_Object> again = zh::ReadObject(r);
    Require(again != nullptr, "a written object does not read back");
    // A reader that stops short could still yield an object that writes the same bytes, so
    // leftover bytes are checked separately.
    Require(r.BytesLeft() == 0, "reading back left bytes over");
    zh::MemoryArchive w2;
    Require(zh::WriteObject(w2, *again), "a read-back object does not write");
    Require(w1.Buffer() == w2.Buffer(), "write -> read -> write changed the bytes");
}

// Reads objects from a payload until one fails; a failure consumes nothing.
void ReadObjects(zh::MemoryArchive& a)
{
    // The cap bounds the work on one input; objects past the 64th are left unread.
    for (int i = 0; i < 64 && a.BytesLeft() > 0; ++i) {
        const std::uint64_t before = a.CurrentPosition();
        std::unique_ptr<ON_Object> o = zh::ReadObject(a);
        if (!o) {
            Require(a.CurrentPosition() == before, "a failed object read consumed bytes");
            return;
        }
        // A successful read must move forward, or the loop would read the same position again
        // until the cap.
        Require(a.CurrentPosition() > before, "an object read consumed nothing");
        CheckObject(*o);
    }
}

// Walks the archive from chunk to chunk. BeginReadChunk only looks, so the position moves through
// EndReadChunk, after a good or damaged payload, or through FindNextChunk, which searches for a
// later chunk when the header cannot be used. The walk ends at the end of the data or when that
// search fails.
void WalkChunks(zh::MemoryArchive& a)
{
    for (;;) {
        const std::uint64_t before = a.CurrentPosition();
        zh::ChunkInfo info;
        zh::MemoryArchive payload;
        const zh::ChunkStatus s = zh::BeginReadChunk(a, info, payload);
        Require(a.CurrentPosition() == before, "looking at a chunk consumed bytes");
        if (s == zh::ChunkStatus::end_of_data) return;
        if (s == zh::ChunkStatus::ok) {
            Require(payload.BytesLeft() == info.length, "payload size differs from the chunk length");
            std::uint32_t version = 0;
            // The first four bytes of a payload are taken as a version and its value is ignored;
            // the objects start after them. A payload too short for it has no objects read, but
            // its chunk is still ended below.
            if (payload.ReadInt32(&version)) ReadObjects(payload);
            Require(zh::EndReadChunk(a, info), "a good chunk cannot be ended");
        } else if (s == zh::ChunkStatus::bad_payload) {
            Require(zh::EndReadChunk(a, info), "a damaged payload cannot be skipped");
        } else if (!zh::FindNextChunk(a)) {
            Require(a.BytesLeft() == 0, "a failed scan did not end at the end");
            return;
        }
        // This loop has no cap, so progress on every round is what guarantees that it ends.
        Require(a.CurrentPosition() > before, "the chunk walk did not advance");
    }
}

// The value itself is thrown away; only the position after a failure matters. The readers passed
// in take the archive as ON_BinaryArchive, so the calls go through the base class interface.
template <class Read>
void ValueRead(zh::MemoryArchive& a, Read read)
{
    const std::uint64_t before = a.CurrentPosition();
    if (!read(a)) Require(a.CurrentPosition() == before, "a failed value read consumed bytes");
}

// The input acts as a small program: one byte selects a read, and that read takes its value from
// the bytes that follow. Byte 17 gives 17 % 12 = 5, a wide string; byte 23 gives 11, the default
// case. Since the selecting byte is consumed even when the value read fails, the loop moves on and
// tries the next byte as a selector.
void ReadValues(zh::MemoryArchive& a)
{
    for (int i = 0; i < 256 && a.BytesLeft() > 0; ++i) {
        unsigned char op = 0;
        if (!a.ReadChar(&op)) return;
        switch (op % 12) {
        case 0: ValueRead(a, [](ON_BinaryArchive& x) { int v; return x.ReadInt(&v); }); break;
        case 1: ValueRead(a, [](ON_BinaryArchive& x) { long v; return x.ReadLong(&v); }); break;
        case 2: ValueRead(a, [](ON_BinaryArchive& x) { bool v; return x.ReadBool(&v); }); break;
        case 3: ValueRead(a, [](ON_BinaryArchive& x) { double v; return x.ReadDouble(&v); }); break;
        case 4: ValueRead(a, [](ON_BinaryArchive& x) { ON_String v; return x.ReadString(v); }); break;
        case 5: ValueRead(a, [](ON_BinaryArchive& x) { ON_wString v; return x.ReadWideString(v); }); break;
        case 6: ValueRead(a, [](ON_BinaryArchive& x) { ON_SimpleArray<bool> v; return x.ReadArray(v); }); break;
        case 7: ValueRead(a, [](ON_BinaryArchive& x) { ON_SimpleArray<int> v; return x.ReadArray(v); }); break;
        case 8: ValueRead(a, [](ON_BinaryArchive& x) { ON_SimpleArray<double> v; return x.ReadArray(v); }); break;
        case 9: ValueRead(a, [](ON_BinaryArchive& x) { ON_ClassArray<ON_wString> v; return x.ReadArray(v); }); break;
        case 10: ValueRead(a, [](ON_BinaryArchive& x) { ON_UUID v; return x.ReadUuid(v); }); break;
        default: ValueRead(a, [](ON_BinaryArchive& x) { ON_COMPONENT_INDEX v; return x.ReadComponentIndex(v); }); break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Each pass gets its own archive over the same bytes, so it starts at position zero however
    // far the pass before it went.
    zh::MemoryArchive chunks = zh::MemoryArchive::View(data, size);
    WalkChunks(chunks);
    zh::MemoryArchive objects = zh::MemoryArchive::View(data, size);
    ReadObjects(objects);
    zh::MemoryArchive values = zh::MemoryArchive::View(data, size);
    ReadValues(values);
    return 0;
}
