/*
 * Encodes and decodes the basic values of a binary archive on top of PutBytes, GetBytes,
 * CurrentPosition and RestorePosition. An archive works in one direction at a time: m_writing
 * makes the write methods succeed and the read methods fail, or the reverse. Values are reduced to
 * fixed-width integers or byte blocks that end in WriteByte or ReadByte, and text and arrays are
 * preceded by a u32 count. Readers compare sizes with the bytes left before allocating, and those
 * that take several steps go back to their start when a later step fails.
 */
#include "platform/host/archive/opennurbs_archive.h"

#include "platform/host/archive/zh_archive_bytes.h"

#include <climits>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using zh::LoadU32;
using zh::LoadU64;
using zh::StoreU32;
using zh::StoreU64;

// Copies the bit pattern rather than converting the value, so negative zero and NaN bits are
// carried over; memcpy does this without breaking the aliasing rules.
std::uint64_t DoubleBits(double d)
{
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

double BitsDouble(std::uint64_t u)
{
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

// The largest length a u32 count can express; longer text is refused instead of being written with
// a cut-off count.
constexpr std::size_t kMaxCount = std::numeric_limits<std::uint32_t>::max();

}  // namespace

// Moves backwards or stays put; a position ahead of the current one is refused and nothing moves.
bool ON_BinaryArchive::SeekBackTo(std::uint64_t position)
{
    if (position > CurrentPosition()) return false;
    RestorePosition(position);
    return true;
}

// --- raw and fixed-width values -------------------------------------------------

bool ON_BinaryArchive::WriteByte(std::size_t count, const void* bytes)
{
    if (!m_writing) return false;
    // An empty block succeeds even with a null pointer, which lets empty strings and arrays pass
    // their data pointer unchecked. The direction is tested first, so even an empty write fails on
    // a reading archive.
    if (count == 0) return true;
    if (!bytes) return false;
    return PutBytes(bytes, count);
}

bool ON_BinaryArchive::ReadByte(std::size_t count, void* bytes)
{
    if (m_writing) return false;
    if (count == 0) return true;
    // Asking for more than is left fails before GetBytes is called, so a short archive does not
    // give a partly filled buffer.
    if (!bytes || count > BytesLeft()) return false;
    return GetBytes(bytes, count);
}

bool ON_BinaryArchive::WriteInt32(std::uint32_t value)
{
    std::uint8_t b[4];
    StoreU32(b, value);
    return WriteByte(4, b);
}

bool ON_BinaryArchive::ReadInt32(std::uint32_t* value)
{
    std::uint8_t b[4];
    // The null test comes first, so a call without a target consumes nothing; the target is set
    // after all four bytes have arrived.
    if (!value || !ReadByte(4, b)) return false;
    *value = LoadU32(b);
    return true;
}

bool ON_BinaryArchive::WriteInt64(std::uint64_t value)
{
    std::uint8_t b[8];
    StoreU64(b, value);
    return WriteByte(8, b);
}

bool ON_BinaryArchive::ReadInt64(std::uint64_t* value)
{
    std::uint8_t b[8];
    if (!value || !ReadByte(8, b)) return false;
    *value = LoadU64(b);
    return true;
}

bool ON_BinaryArchive::WriteChar(unsigned char value) { return WriteByte(1, &value); }

// The null test short-circuits, so no byte is consumed without a target.
bool ON_BinaryArchive::ReadChar(unsigned char* value) { return value && ReadByte(1, value); }

// --- scalars ---------------------------------------------------------------------

bool ON_BinaryArchive::WriteInt(int value) { return WriteInt32(static_cast<std::uint32_t>(value)); }

bool ON_BinaryArchive::ReadInt(int* value)
{
    // Goes through the unsigned form: -1 is stored as 0xFFFFFFFF and comes back as -1.
    std::uint32_t u;
    if (!value || !ReadInt32(&u)) return false;
    *value = static_cast<int>(u);
    return true;
}

bool ON_BinaryArchive::WriteInt(std::size_t count, const int* values)
{
    // The limit keeps count * 4 from wrapping round to a small buffer that the loop would overrun.
    if (!m_writing || (count && !values) || count > SIZE_MAX / 4) return false;
    // Encoding into one buffer lets the whole block go out in a single write. No count is stored
    // here; the reader has to know it.
    std::vector<std::uint8_t> b(count * 4);
    for (std::size_t i = 0; i < count; ++i) StoreU32(&b[i * 4], static_cast<std::uint32_t>(values[i]));
    return WriteByte(b.size(), b.data());
}

bool ON_BinaryArchive::ReadInt(std::size_t count, int* values)
{
    // Dividing the bytes left avoids the overflow that count * 4 could have, and it bounds the
    // buffer allocated next by what the archive can really supply.
    if (m_writing || (count && !values) || count > BytesLeft() / 4) return false;
    std::vector<std::uint8_t> b(count * 4);
    if (!ReadByte(b.size(), b.data())) return false;
    // The caller's values are filled after the whole block is read, so a failed read leaves them
    // as they were.
    for (std::size_t i = 0; i < count; ++i) values[i] = static_cast<int>(LoadU32(&b[i * 4]));
    return true;
}

bool ON_BinaryArchive::WriteLong(long value)
{
    // The archive stores 32 bits even where long has 64. The range covers signed and unsigned
    // 32-bit values, so 4000000000 is accepted; the unsigned ReadLong returns it as such, while
    // the signed one returns -294967296.
    if (value < static_cast<long>(INT32_MIN) || value > static_cast<long>(UINT32_MAX)) return false;
    return WriteInt32(static_cast<std::uint32_t>(value));
}

bool ON_BinaryArchive::WriteLong(unsigned long value)
{
    // Larger values are refused rather than cut to their low 32 bits.
    if (value > static_cast<unsigned long>(UINT32_MAX)) return false;
    return WriteInt32(static_cast<std::uint32_t>(value));
}

bool ON_BinaryArchive::ReadLong(long* value)
{
    // The bits pass through int32_t before widening, so a stored -1 stays -1 in a 64-bit long
    // instead of becoming 4294967295.
    std::uint32_t u;
    if (!value || !ReadInt32(&u)) return false;
    *value = static_cast<long>(static_cast<std::int32_t>(u));
    return true;
}

bool ON_BinaryArchive::ReadLong(unsigned long* value)
{
    // Widened without a sign, so the result lies between 0 and 4294967295.
    std::uint32_t u;
    if (!value || !ReadInt32(&u)) return false;
    *value = u;
    return true;
}

bool ON_BinaryArchive::WriteBool(bool value) { return WriteChar(value ? 1 : 0); }

bool ON_BinaryArchive::ReadBool(bool* value)
{
    if (!value || m_writing || BytesLeft() < 1) return false;
    const std::uint64_t start = CurrentPosition();
    unsigned char c = 0;
    if (!ReadChar(&c)) return false;
    // Bytes other than 0 and 1 are no bool: reading a 2 fails and puts the position back, so the
    // same byte can be read again as something else.
    if (c > 1) {
        RestorePosition(start);
        return false;
    }
    *value = c == 1;
    return true;
}

bool ON_BinaryArchive::WriteDouble(double value) { return WriteInt64(DoubleBits(value)); }

bool ON_BinaryArchive::ReadDouble(double* value)
{
    // The eight bytes are taken as an integer and reinterpreted, the reverse of WriteDouble.
    std::uint64_t u;
    if (!value || !ReadInt64(&u)) return false;
    *value = BitsDouble(u);
    return true;
}

bool ON_BinaryArchive::WriteDouble(std::size_t count, const double* values)
{
    // As with the int block, the limit keeps count * 8 from wrapping.
    if (!m_writing || (count && !values) || count > SIZE_MAX / 8) return false;
    std::vector<std::uint8_t> b(count * 8);
    for (std::size_t i = 0; i < count; ++i) StoreU64(&b[i * 8], DoubleBits(values[i]));
    return WriteByte(b.size(), b.data());
}

bool ON_BinaryArchive::ReadDouble(std::size_t count, double* values)
{
    // Refuses a count the archive cannot supply before the buffer is allocated.
    if (m_writing || (count && !values) || count > BytesLeft() / 8) return false;
    std::vector<std::uint8_t> b(count * 8);
    if (!ReadByte(b.size(), b.data())) return false;
    for (std::size_t i = 0; i < count; ++i) values[i] = BitsDouble(LoadU64(&b[i * 8]));
    return true;
}

bool ON_BinaryArchive::WriteFloat(float value)
{
    std::uint32_t u;
    // The bit pattern is stored, so the float is not rounded or converted on the way.
    std::memcpy(&u, &value, sizeof u);
    return WriteInt32(u);
}

bool ON_BinaryArchive::ReadFloat(float* value)
{
    std::uint32_t u;
    if (!value || !ReadInt32(&u)) return false;
    std::memcpy(value, &u, sizeof u);
    return true;
}

// --- counts, text and arrays ---------------------------------------------------------

// Reads a u32 count that the bytes left after it can hold with elements of
// element_size bytes; consumes nothing when it fails.
bool ON_BinaryArchive::ReadCount(std::uint32_t* count, std::size_t element_size)
{
    if (m_writing || BytesLeft() < 4) return false;
    // Remembered so that a count that turns out too large can be given back.
    const std::uint64_t start = CurrentPosition();
    std::uint32_t n = 0;
    if (!ReadInt32(&n)) return false;
    // BytesLeft is now measured after the count itself. With 100 bytes left and elements of 8
    // bytes, up to 12 are accepted, so a damaged count of 1000 fails here and not in a huge
    // allocation. An element size of 0 skips the test.
    if (element_size > 0 && n > BytesLeft() / element_size) {
        RestorePosition(start);
        return false;
    }
    *count = n;
    return true;
}

bool ON_BinaryArchive::WriteString(const char* s)
{
    // A null pointer is written as an empty string, so reading cannot tell the two apart.
    const std::size_t n = s ? std::strlen(s) : 0;
    if (!m_writing || n > kMaxCount) return false;
    const std::uint64_t start = CurrentPosition();
    if (!WriteInt32(static_cast<std::uint32_t>(n))) return false;
    if (!WriteByte(n, s)) {
        // Takes the count back too; otherwise a reader would find a length with no text behind it.
        RestorePosition(start);
        return false;
    }
    return true;
}

bool ON_BinaryArchive::WriteString(const ON_String& s)
{
    // The count is the length, so text holding a NUL byte survives the trip.
    const std::string& str = s.Str();
    if (!m_writing || str.size() > kMaxCount) return false;
    const std::uint64_t start = CurrentPosition();
    if (!WriteInt32(static_cast<std::uint32_t>(str.size()))) return false;
    if (!WriteByte(str.size(), str.data())) {
        RestorePosition(start);
        return false;
    }
    return true;
}

bool ON_BinaryArchive::ReadString(ON_String& s)
{
    const std::uint64_t start = CurrentPosition();
    std::uint32_t n = 0;
    if (!ReadCount(&n, 1)) return false;
    // ReadCount has already limited n to the bytes left, so this allocation cannot exceed the
    // archive's own size.
    std::string str(n, '\0');
    if (!ReadByte(n, n ? &str[0] : nullptr)) {
        RestorePosition(start);
        return false;
    }
    // Assigned last, so s keeps its old text when the read fails.
    s = ON_String(str);
    return true;
}

bool ON_BinaryArchive::WriteWideString(const ON_wString& s)
{
    const std::u16string& str = s.Str();
    if (!m_writing || str.size() > kMaxCount) return false;
    // Count and text share one buffer and go out in one write, so there is no separate count to
    // take back on failure.
    std::vector<std::uint8_t> b(4 + str.size() * 2);
    StoreU32(b.data(), static_cast<std::uint32_t>(str.size()));
    for (std::size_t i = 0; i < str.size(); ++i) {
        // Low byte first, whatever the machine's own order: the unit 0x20AC is stored as AC 20.
        // The count is in 16-bit units, not bytes or characters.
        b[4 + 2 * i] = static_cast<std::uint8_t>(str[i] & 0xFF);
        b[5 + 2 * i] = static_cast<std::uint8_t>(str[i] >> 8);
    }
    return WriteByte(b.size(), b.data());
}

bool ON_BinaryArchive::ReadWideString(ON_wString& s)
{
    // Reads into a local string because the overload below resizes its target before the text has
    // arrived; this way s is unchanged on failure.
    std::u16string str;
    if (!ReadWideString(str)) return false;
    s = ON_wString(str);
    return true;
}

bool ON_BinaryArchive::ReadWideString(std::u16string& s)
{
    const std::uint64_t start = CurrentPosition();
    std::uint32_t n = 0;
    // Two bytes per unit, so n * 2 is known to fit in the bytes left.
    if (!ReadCount(&n, 2)) return false;
    // The bytes are read into the string's own storage and turned into code
    // units in place (low byte first): unit i only reads bytes 2i and 2i + 1.
    s.resize(n);
    // For an empty string this points at the terminator, and the read of zero bytes below does not
    // touch it.
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&s[0]);
    if (!ReadByte(static_cast<std::size_t>(n) * 2, bytes)) {
        RestorePosition(start);
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Both bytes are fetched before s[i] is assigned, since the assignment overwrites those
        // same two bytes.
        const unsigned lo = bytes[2 * i], hi = bytes[2 * i + 1];
        s[i] = static_cast<char16_t>(lo | (hi << 8));
    }
    return true;
}

bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<bool>& a)
{
    const int n = a.Count();
    if (!m_writing) return false;
    // One byte per bool, matching the element size of 1 that the reader gives to ReadCount.
    std::vector<std::uint8_t> b(4 + static_cast<std::size_t>(n));
    StoreU32(b.data(), static_cast<std::uint32_t>(n));
    for (int i = 0; i < n; ++i) b[4 + static_cast<std::size_t>(i)] = a[i] ? 1 : 0;
    return WriteByte(b.size(), b.data());
}

bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<int>& a)
{
    if (!m_writing) return false;
    const std::uint64_t start = CurrentPosition();
    // The count goes out separately from the elements, which is why a failure in the second step
    // has to restore the position.
    if (!WriteInt32(static_cast<std::uint32_t>(a.Count()))) return false;
    if (!WriteInt(static_cast<std::size_t>(a.Count()), a.Array())) {
        RestorePosition(start);
        return false;
    }
    return true;
}

bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<double>& a)
{
    if (!m_writing) return false;
    const std::uint64_t start = CurrentPosition();
    // Same layout as the int array, with eight bytes per element.
    if (!WriteInt32(static_cast<std::uint32_t>(a.Count()))) return false;
    if (!WriteDouble(static_cast<std::size_t>(a.Count()), a.Array())) {
        RestorePosition(start);
        return false;
    }
    return true;
}

bool ON_BinaryArchive::WriteArray(const ON_ClassArray<ON_wString>& a)
{
    if (!m_writing) return false;
    const std::uint64_t start = CurrentPosition();
    // One restore to the start undoes the count and any strings already written, however many
    // there were before the failure.
    bool ok = WriteInt32(static_cast<std::uint32_t>(a.Count()));
    for (int i = 0; ok && i < a.Count(); ++i) ok = WriteWideString(a[i]);
    if (!ok) RestorePosition(start);
    return ok;
}

bool ON_BinaryArchive::ReadArray(ON_SimpleArray<bool>& a)
{
    const std::uint64_t start = CurrentPosition();
    std::uint32_t n = 0;
    if (!ReadCount(&n, 1)) return false;
    std::vector<std::uint8_t> b(n);
    bool ok = ReadByte(n, b.data());
    // Every byte is checked before the array is built, so a single value above 1 rejects the whole
    // array.
    for (std::size_t i = 0; ok && i < n; ++i) ok = b[i] <= 1;
    if (!ok) {
        RestorePosition(start);
        return false;
    }
    ON_SimpleArray<bool> r;
    r.Reserve(static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i) r.Append(b[i] == 1);
    // The result is built aside and moved in at the end; a failed read leaves the caller's array
    // untouched.
    a = std::move(r);
    return true;
}

bool ON_BinaryArchive::ReadArray(ON_SimpleArray<int>& a)
{
    const std::uint64_t start = CurrentPosition();
    std::uint32_t n = 0;
    if (!ReadCount(&n, 4)) return false;
    // ReadCount has made sure that n elements of four bytes are really there, which bounds this
    // allocation.
    std::vector<int> v(n);
    if (!ReadInt(n, v.data())) {
        RestorePosition(start);
        return false;
    }
    ON_SimpleArray<int> r;
    r.Append(static_cast<int>(n), v.data());
    a = std::move(r);
    return true;
}

bool ON_BinaryArchive::ReadArray(ON_SimpleArray<double>& a)
{
    const std::uint64_t start = CurrentPosition();
    std::uint32_t n = 0;
    // The element size must match the eight bytes WriteDouble uses per value; a smaller one would
    // let too large a count through to the allocation.
    if (!ReadCount(&n, 8)) return false;
    std::vector<double> v(n);
    if (!ReadDouble(n, v.data())) {
        RestorePosition(start);
        return false;
    }
    ON_SimpleArray<double> r;
    r.Append(static_cast<int>(n), v.data());
    a = std::move(r);
    return true;
}

bool ON_BinaryArchive::ReadArray(ON_ClassArray<ON_wString>& a)
{
    const std::uint64_t start = CurrentPosition();
    std::uint32_t n = 0;
    // Each element holds at least its own u32 count.
    if (!ReadCount(&n, 4)) return false;
    // No reservation: an element's size is known only once it is read.
    ON_ClassArray<ON_wString> r;
    for (std::uint32_t i = 0; i < n; ++i) {
        ON_wString s;
        if (!ReadWideString(s)) {
            // A failed ReadWideString steps back to the start of its own element; this goes
            // further, to before the array's count.
            RestorePosition(start);
            return false;
        }
        r.Append(s);
    }
    a = std::move(r);
    return true;
}

// --- UUID and component index ------------------------------------------------------------

bool ON_BinaryArchive::WriteUuid(const ON_UUID& uuid)
{
    // Canonical text order: Data1, Data2, Data3 most significant byte first.
    std::uint8_t b[16];
    // Shifts of 24, 16, 8 and 0 store 0x12345678 as 12 34 56 78, independent of the machine's byte
    // order.
    for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(uuid.Data1 >> (24 - 8 * i));
    b[4] = static_cast<std::uint8_t>(uuid.Data2 >> 8);
    b[5] = static_cast<std::uint8_t>(uuid.Data2);
    b[6] = static_cast<std::uint8_t>(uuid.Data3 >> 8);
    b[7] = static_cast<std::uint8_t>(uuid.Data3);
    // Data4 is already a sequence of bytes, so it is copied without reordering.
    std::memcpy(b + 8, uuid.Data4, 8);
    return WriteByte(16, b);
}

bool ON_BinaryArchive::ReadUuid(ON_UUID& uuid)
{
    std::uint8_t b[16];
    // All 16 bytes arrive in one read, so there is no partial UUID to undo.
    if (!ReadByte(16, b)) return false;
    ON_UUID u;
    // Each byte is widened before shifting, so the top byte does not run into the sign bit of an
    // int.
    u.Data1 = (static_cast<std::uint32_t>(b[0]) << 24) | (static_cast<std::uint32_t>(b[1]) << 16) |
              (static_cast<std::uint32_t>(b[2]) << 8) | b[3];
    u.Data2 = static_cast<std::uint16_t>((b[4] << 8) | b[5]);
    u.Data3 = static_cast<std::uint16_t>((b[6] << 8) | b[7]);
    std::memcpy(u.Data4, b + 8, 8);
    uuid = u;
    return true;
}

bool ON_BinaryArchive::WriteComponentIndex(const ON_COMPONENT_INDEX& ci)
{
    std::uint8_t b[8];
    // Type and index each take four bytes and are written together, type first.
    StoreU32(b, static_cast<std::uint32_t>(static_cast<int>(ci.m_type)));
    StoreU32(b + 4, static_cast<std::uint32_t>(ci.m_index));
    return WriteByte(8, b);
}

bool ON_BinaryArchive::ReadComponentIndex(ON_COMPONENT_INDEX& ci)
{
    std::uint8_t b[8];
    if (m_writing || BytesLeft() < 8) return false;
    const std::uint64_t start = CurrentPosition();
    if (!ReadByte(8, b)) return false;
    const std::int32_t type = static_cast<std::int32_t>(LoadU32(b));
    // The type is checked as an integer before the cast, so values outside 0 to no_type do not
    // reach the enum. On refusal ci is unchanged and the eight bytes can be read again.
    if (type < 0 || type > static_cast<std::int32_t>(ON_COMPONENT_INDEX::no_type)) {
        RestorePosition(start);
        return false;
    }
    ci.m_type = static_cast<ON_COMPONENT_INDEX::TYPE>(type);
    // The index is taken as stored, negative values included; checking it against an object is
    // left to the caller.
    ci.m_index = static_cast<int>(LoadU32(b + 4));
    return true;
}
